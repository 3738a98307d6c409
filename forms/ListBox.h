#pragma once
// A list of text items with at most one selected; the change event fires when the selection
// really changes.

#include <optional>
#include <string>
#include <vector>

#include "forms/Control.h"

namespace forms {

class ListBox : public Control {
 public:
  explicit ListBox(std::string name) : Control(ControlKind::ListBox, std::move(name)) {}

  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  void AddItem(std::string item);
  // Out-of-range indexes are ignored.
  void RemoveItem(int index);
  void Clear();

  // -1 when nothing is selected.
  int ListIndex() const { return listIndex_; }
  // Values outside -1 .. Count()-1 are ignored.
  void SetListIndex(int index);

 protected:
  void KeepOwnDesign() override { design_ = {items_, listIndex_}; }
  void RestoreOwnDesign() override;

 private:
  struct Contents {
    std::vector<std::string> items;
    int listIndex;
  };
  std::vector<std::string> items_;
  int listIndex_ = -1;
  std::optional<Contents> design_;
};

}  // namespace forms
