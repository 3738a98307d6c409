/*
 * Changes the entries, selection and state of a list, then reports through Tell, so a listener
 * that looks back at the list sees the new state. SetEnabled and SetData stay silent when nothing
 * changes, while Select and Clear report even a repeat.
 */
#include "logging/ValueList.h"

namespace logging {

void ValueList::Add(std::string text) {
  TrimList(*this);
  entries_.push_back(text);
  Tell({ListChange::Kind::Added, std::move(text)});
}

void ValueList::RemoveFirst() {
  if (entries_.empty()) return;
  entries_.pop_front();
  // The selection stays on its entry; the removed one leaves none.
  if (selected_ >= 0) --selected_;
  Tell({ListChange::Kind::RemovedFirst, {}});
}

void ValueList::Clear() {
  entries_.clear();
  selected_ = -1;
  Tell({ListChange::Kind::Cleared, {}});
}

void ValueList::Select(int index) {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) index = -1;
  selected_ = index;
  Tell({ListChange::Kind::Selected, {}, index});
}

void ValueList::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Tell({ListChange::Kind::Enabled, {}, enabled ? 1 : 0});
}

void ValueList::SetData(ListData data) {
  if (data == data_) return;
  data_ = data;
  Tell({ListChange::Kind::Data, {}, static_cast<int>(data)});
}

void TrimList(ValueList& list) {
  if (list.Count() <= ValueList::kTrimAbove) return;
  // At 1001 entries this leaves 1000 with index 999 selected, and Add brings the count back to
  // 1001.
  list.Select(0);
  list.RemoveFirst();
  list.Select(static_cast<int>(list.Count()) - 1);
}

void ValueLists::SetData(ListData data) {
  for (ValueList* list : {&list1, &list2, &list3, &list4}) list->SetData(data);
}

void ValueLists::FollowSelection(const ValueList& clicked, ValueList& other) {
  if (clicked.Empty() || other.Count() != clicked.Count()) return;
  other.Select(clicked.Selected());
}

}  // namespace logging
