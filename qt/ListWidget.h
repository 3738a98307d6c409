#pragma once
// The mirror of a list: it follows the form's edits row by row on a RowList, whose rows are of
// one height and whose cost does not grow with their number.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "forms/ListBox.h"
#include "qt/MirroredWidgets.h"
#include "qt/RowList.h"

namespace qtui {

// Brings the rows to the form's items touching only the rows between the common start and the
// common end: a list shown whole after a reload keeps the rows it still holds.
void SyncItems(RowList& list, const std::deque<std::string>& items);

// Replays the form's edits on the rows: an added entry or a trimmed first one costs one row,
// however long the list. False when an edit does not fit the rows shown.
bool ReplayEdits(RowList& list, const std::vector<forms::ItemEdit>& edits);

// A list shows the form's items and selection; the row the operator picks goes to the form,
// which may refuse it or select another.
class ListWidget : public Mirrored<RowList> {
 public:
  ListWidget(forms::ListBox& box, QWidget* parent);

  void Apply(forms::Property property) override;

 private:
  void ShowItems();

  forms::ListBox& box_;
  bool shownOnce_ = false;
};

}  // namespace qtui
