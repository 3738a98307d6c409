/*
 * Changes a list's entries and selection while keeping a log of edits for the observer. Adding and
 * removing log the edit before they touch the items, then notify. TakeItemEdits hands the log over
 * and starts a new one.
 */
#include "forms/ListBox.h"

#include <utility>

namespace forms {

void ListBox::Record(ItemEdit edit) {
  if (!editsKnown_) return;
  // With 64 edits kept, the 65th drops them all, and recording stays off until TakeItemEdits turns
  // it on again.
  if (edits_.size() >= kKeptEdits) {
    ForgetEdits();
    return;
  }
  edits_.push_back(std::move(edit));
}

void ListBox::ForgetEdits() {
  editsKnown_ = false;
  edits_.clear();
}

std::optional<std::vector<ItemEdit>> ListBox::TakeItemEdits() {
  std::optional<std::vector<ItemEdit>> taken;
  if (editsKnown_) taken = std::exchange(edits_, {});
  editsKnown_ = true;
  edits_.clear();
  return taken;
}

void ListBox::AddItem(std::string item) {
  Record({ItemEdit::Kind::Added, Count(), item});
  items_.push_back(std::move(item));
  Notify(Property::Items);
}

void ListBox::RemoveItem(int index) {
  if (index < 0 || index >= Count()) return;
  Remember();
  Record({ItemEdit::Kind::Removed, index, {}});
  items_.erase(items_.begin() + index);
  Notify(Property::Items);
  if (listIndex_ >= Count())
    SetListIndex(Count() - 1);
  else if (listIndex_ == index)
    SetListIndex(-1);
  else if (listIndex_ > index) {
    // The selected entry only moved up: removing entry 1 of 5 with 3 selected gives 2, the same
    // text, so FireChange is not called.
    --listIndex_;
    Notify(Property::ListIndex);
  }
}

void ListBox::Clear() {
  if (items_.empty()) return;
  Remember();
  ForgetEdits();
  items_.clear();
  Notify(Property::Items);
  SetListIndex(-1);
}

void ListBox::RestoreOwnDesign() {
  if (!design_) return;
  if (items_ != design_->items) ForgetEdits();
  Restore(items_, design_->items, Property::Items);
  Restore(listIndex_, design_->listIndex, Property::ListIndex);
}

void ListBox::SetListIndex(int index) {
  if (index < -1 || index >= Count() || index == listIndex_) return;
  Remember();
  listIndex_ = index;
  Notify(Property::ListIndex);
  FireChange();
}

}  // namespace forms
