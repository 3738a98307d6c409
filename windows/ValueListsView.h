#pragma once
// The four value lists of the main window as the logger fills them: each list control mirrors
// its list in the domain, change by change; double clicks and the help line's texts.

#include <vector>

#include "channels/GlobalState.h"
#include "core/Event.h"
#include "forms/Dialogs.h"
#include "logging/Masterfile.h"
#include "logging/ValueList.h"
#include "windows/HelpLine.h"
#include "windows/Tavlor1.h"

namespace windows {

class ValueListsView {
 public:
  ValueListsView(Tavlor1& window, logging::ValueLists& lists, logging::Masterfile& masterfile,
                 const channels::LoggerSwitch& loggerSwitch, forms::Dialogs& dialogs,
                 HelpLine& help);

 private:
  void Mirror(logging::ValueList& list, forms::ListBox& box, int number);
  void DoubleClick(int number);

  Tavlor1& window_;
  logging::ValueLists& lists_;
  logging::Masterfile& masterfile_;
  const channels::LoggerSwitch& loggerSwitch_;
  forms::Dialogs& dialogs_;
  HelpLine& help_;
  bool mirroring_ = false;  // a selection the domain made is no operator's choice
  std::vector<core::Connection> connections_;
};

}  // namespace windows
