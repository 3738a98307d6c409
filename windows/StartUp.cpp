#include "windows/StartUp.h"

namespace windows {

void StartUp::Run() {
  dialogs_.MessageBox(
      "MORLUND SERVICE. ( US version ).\n\nVital statement in the Windows regional settings. "
      "\nCountry=USA \nLanguage=English(American)");
  dialogs_.SetBusyPointer(true);
  global_ = {};
  areas_.card.Start();
  for (forms::ListBox* list : {&window_.List1, &window_.List2, &window_.List3, &window_.List4})
    list->SetEnabled(false);
  areas_.timing.Start();
  areas_.control.Start();
  areas_.grid.Start();
  areas_.scales.Load();
  areas_.digits.Start();
  areas_.output.Start();
  window_.Show();
  dialogs_.SetBusyPointer(false);
}

}  // namespace windows
