#pragma once
// One of the four value lists of the main window as data: its entries (newest last), the
// selected entry, whether it is enabled and what its data is. A window mirrors it through
// onChange, which tells every change as it happens.

#include <deque>
#include <functional>
#include <string>

#include "core/Event.h"

namespace logging {

// What a list's data stands for, which its look shows.
enum class ListData {
  None,      // no data from the Masterfile: at start, after a stop, empty or used up
  Stepped,   // the last step took an entry
  Composed,  // the Masterfile list after a composition
};

struct ListChange {
  enum class Kind { Added, RemovedFirst, Cleared, Selected, Data, Enabled };
  Kind kind = Kind::Added;
  std::string text;  // Added: the entry
  int index = -1;    // Selected: the entry, -1 for none
};

class ValueList {
 public:
  // More entries than this and the first goes before the next is added: a list holds 1001.
  static constexpr std::size_t kTrimAbove = 1000;

  const std::deque<std::string>& Entries() const { return entries_; }
  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  int Selected() const { return selected_; }
  bool Enabled() const { return enabled_; }
  ListData Data() const { return data_; }

  // TrimList, then the entry goes last.
  void Add(std::string text);
  void RemoveFirst();
  void Clear();
  // -1 for none; an index outside the list selects nothing.
  void Select(int index);
  void SetEnabled(bool enabled);
  void SetData(ListData data);

  core::Event<const ListChange&> onChange;

 private:
  void Tell(ListChange change) {
    onChange(change);
  }

  std::deque<std::string> entries_;
  int selected_ = -1;
  bool enabled_ = false;
  ListData data_ = ListData::None;
};

// With more than 1000 entries: select the first, remove it, select the one now last.
void TrimList(ValueList& list);

// The four lists: one pair per step (list1 "MasterAD.Log " the Masterfile values, list2
// "Input A/D 0" channel 0), one pair per log event (list3 "Masterlog", list4 "Log A/D 0").
struct ValueLists {
  ValueList list1;
  ValueList list2;
  ValueList list3;
  ValueList list4;

  void SetData(ListData data);
  // A double click on a list of a pair selects the same index in the other one, when both
  // hold as many entries.
  static void FollowSelection(const ValueList& clicked, ValueList& other);
};

}  // namespace logging
