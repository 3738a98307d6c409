/*
 * Keeps a RowList's rows and selection in step with a forms::ListBox. Changed items arrive as
 * edits to replay, or else by comparing rows with items; the selection follows once the rows
 * stand. A picked row goes to the box first, and the row it then reports is shown.
 */
#include "qt/ListWidget.h"

namespace qtui {

void SyncItems(RowList& list, const std::deque<std::string>& items) {
  const int shown = list.Count();
  const int wanted = static_cast<int>(items.size());
  int head = 0;
  while (head < shown && head < wanted && list.Text(head) == Q(items[head])) ++head;
  int tail = 0;
  // Stops short of the head rows so none counts twice: rows A, A against one item A give head 1,
  // tail 0, and row 1 goes.
  while (tail < shown - head && tail < wanted - head &&
         list.Text(shown - 1 - tail) == Q(items[wanted - 1 - tail]))
    ++tail;
  // Bottom up, so a removal does not shift the rows still to go.
  for (int row = shown - tail - 1; row >= head; --row) list.RemoveRow(row);
  for (int i = head; i < wanted - tail; ++i) list.InsertRow(i, Q(items[i]));
}

// On false, edits before the misfit stay applied; ShowItems then syncs from there.
bool ReplayEdits(RowList& list, const std::vector<forms::ItemEdit>& edits) {
  for (const forms::ItemEdit& edit : edits) {
    if (edit.kind == forms::ItemEdit::Kind::Added) {
      // An index equal to the count appends.
      if (edit.index < 0 || edit.index > list.Count()) return false;
      list.InsertRow(edit.index, Q(edit.text));
    } else {
      if (edit.index < 0 || edit.index >= list.Count()) return false;
      list.RemoveRow(edit.index);
    }
  }
  return true;
}

ListWidget::ListWidget(forms::ListBox& box, QWidget* parent) : Mirrored(box, parent), box_(box) {
  setAccessibleName(Q(box.Name()));
  onRowPicked = [this](int row) {
    box_.SetListIndex(row);
    SetCurrentRow(box_.ListIndex());
    // A selection the form refused or moved shows where it is.
    if (box_.ListIndex() != row) EnsureVisible(box_.ListIndex());
  };
}

void ListWidget::Apply(forms::Property property) {
  if (property == forms::Property::Items) ShowItems();
  if (property == forms::Property::Items || property == forms::Property::ListIndex) {
    SetCurrentRow(box_.ListIndex());
    return;
  }
  Mirrored::Apply(property);
}

void ListWidget::ShowItems() {
  const EditBatch batch(*this);
  const std::optional<std::vector<forms::ItemEdit>> edits = box_.TakeItemEdits();
  // The first showing, and edits that are not known or do not fit, show the items whole.
  const bool replayed = edits && shownOnce_ && ReplayEdits(*this, *edits);
  // After a full replay only the counts are compared, not the texts.
  if (!replayed || Count() != box_.Count()) SyncItems(*this, box_.Items());
  shownOnce_ = true;
}

}  // namespace qtui
