#include "forms/ListBox.h"

namespace forms {

void ListBox::AddItem(std::string item) {
  items_.push_back(std::move(item));
  Notify(Property::Items);
}

void ListBox::RemoveItem(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  Notify(Property::Items);
  if (listIndex_ >= Count())
    SetListIndex(Count() - 1);
  else if (listIndex_ == index)
    SetListIndex(-1);
  else if (listIndex_ > index) {
    --listIndex_;
    Notify(Property::ListIndex);
  }
}

void ListBox::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Notify(Property::Items);
  SetListIndex(-1);
}

void ListBox::RestoreOwnDesign() {
  if (!design_) return;
  Restore(items_, design_->items, Property::Items);
  Restore(listIndex_, design_->listIndex, Property::ListIndex);
}

void ListBox::SetListIndex(int index) {
  if (index < -1 || index >= Count() || index == listIndex_) return;
  listIndex_ = index;
  Notify(Property::ListIndex);
  FireChange();
}

}  // namespace forms
