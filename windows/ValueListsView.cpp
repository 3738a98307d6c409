/*
 * Keeps four list boxes in step with four domain lists, in both directions. A list's change event
 * is replayed on its box, and a row picked in the box is passed back as the list's selection. The
 * shared mirroring_ flag separates the two paths, so a replayed change is not returned to the
 * list. Double clicks reload through the Masterfile or align the selections of paired lists.
 */
#include "windows/ValueListsView.h"

#include "windows/LoggerHelpTexts.h"
#include "windows/LoggerPresenter.h"

namespace windows {

ValueListsView::ValueListsView(Tavlor1& window, logging::ValueLists& lists,
                               logging::Masterfile& masterfile,
                               const channels::LoggerSwitch& loggerSwitch, forms::Dialogs& dialogs,
                               HelpLine& help)
    : window_(window),
      lists_(lists),
      masterfile_(masterfile),
      loggerSwitch_(loggerSwitch),
      dialogs_(dialogs),
      help_(help) {
  Mirror(lists_.list1, window_.List1, 1);
  Mirror(lists_.list2, window_.List2, 2);
  Mirror(lists_.list3, window_.List3, 3);
  Mirror(lists_.list4, window_.List4, 4);
}

// Copies no entries already in the list; only changes raised after this call reach the box. The
// handlers keep references to both, so list and box must outlive the connections.
void ValueListsView::Mirror(logging::ValueList& list, forms::ListBox& box, int number) {
  using Kind = logging::ListChange::Kind;
  connections_.push_back(list.onChange.Connect([this, &list, &box](const logging::ListChange& change) {
    mirroring_ = true;
    switch (change.kind) {
      case Kind::Added:
        box.AddItem(change.text);
        break;
      case Kind::RemovedFirst:
        // Index 0 is right only while the box holds the same rows in the same order as the list.
        box.RemoveItem(0);
        break;
      case Kind::Cleared:
        box.Clear();
        break;
      case Kind::Selected:
        box.SetListIndex(change.index);
        break;
      case Kind::Data:
        box.SetBackColor(ListColour(list.Data()));
        break;
      case Kind::Enabled:
        box.SetEnabled(list.Enabled());
        break;
    }
    mirroring_ = false;
  }));
  connections_.push_back(box.onChange.Connect([this, &list, &box] {
    // If the operator picks row 3, the flag is false and list.Select(3) runs. A Selected change
    // coming back sets the box with the flag true, so the round ends there.
    if (!mirroring_) list.Select(box.ListIndex());
  }));
  connections_.push_back(box.onDoubleClick.Connect([this, number] { DoubleClick(number); }));
  connections_.push_back(box.onMouseMove.Connect([this, &list, number](double, double) {
    help_.Show(ValueListHelp(number, list.Count(), loggerSwitch_.loggerRunning));
  }));
}

void ValueListsView::DoubleClick(int number) {
  switch (number) {
    case 1: {
      // Lives until the end of this case, so it spans the whole reload of List1.
      forms::Control::Batch reload(window_.List1);
      // Read once before the reload, so the busy pointer is switched off exactly when it was
      // switched on, even if the logger's state changes in between.
      const bool stopped = !loggerSwitch_.loggerRunning;
      if (stopped) dialogs_.SetBusyPointer(true);
      logging::ReloadResult result = masterfile_.DoubleClickList1();
      if (result.helpText) help_.Show(*result.helpText);
      if (stopped) dialogs_.SetBusyPointer(false);
      break;
    }
    case 2:
      // The clicked list is passed first, its partner second. Lists 3 and 4 work both ways, but
      // list 1 has no such counterpart, as its double click reloads instead.
      logging::ValueLists::FollowSelection(lists_.list2, lists_.list1);
      break;
    case 3:
      logging::ValueLists::FollowSelection(lists_.list3, lists_.list4);
      break;
    case 4:
      logging::ValueLists::FollowSelection(lists_.list4, lists_.list3);
      break;
  }
}

}  // namespace windows
