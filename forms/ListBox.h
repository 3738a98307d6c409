#pragma once
// A list of text items with at most one selected; the change event fires when the selection
// really changes. The list keeps its recent edits for the observer, so that a mirror follows an
// added or a removed entry without comparing the whole list.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "forms/Control.h"

namespace forms {

// One entry added at or removed from an index, as the items stood then.
struct ItemEdit {
  enum class Kind { Added, Removed };
  Kind kind;
  int index;
  std::string text;  // Added: the entry
};

class ListBox : public Control {
 public:
  explicit ListBox(std::string name) : Control(ControlKind::ListBox, std::move(name)) {}

  // A deque: a full list loses its first entry on every logger step.
  const std::deque<std::string>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  void AddItem(std::string item);
  // Out-of-range indexes are ignored.
  void RemoveItem(int index);
  void Clear();

  // -1 when nothing is selected.
  int ListIndex() const { return listIndex_; }
  // Values outside -1 .. Count()-1 are ignored.
  void SetListIndex(int index);

  // The edits of the items since the last call, oldest first; nothing when they are not known
  // (a clear, a restore, more edits than are kept), and then the items are to be shown whole.
  std::optional<std::vector<ItemEdit>> TakeItemEdits();
  // More edits than this between two looks are not kept: the items are shown whole instead.
  static constexpr std::size_t kKeptEdits = 64;

 protected:
  void KeepOwnDesign() override { design_ = {items_, listIndex_}; }
  void RestoreOwnDesign() override;
  void RememberOwn() override { listIndexBefore_ = listIndex_; }
  // The same index shows the same entry only when the items stayed as they were.
  bool OwnShowsAsBefore(Property property, unsigned held) const override {
    return property == Property::ListIndex && !(held & Bit(Property::Items)) &&
           listIndex_ == listIndexBefore_;
  }

 private:
  struct Contents {
    std::deque<std::string> items;
    int listIndex;
  };
  void Record(ItemEdit edit);
  void ForgetEdits();

  std::deque<std::string> items_;
  int listIndex_ = -1;
  int listIndexBefore_ = -1;
  std::optional<Contents> design_;
  std::vector<ItemEdit> edits_;
  bool editsKnown_ = true;
};

}  // namespace forms
