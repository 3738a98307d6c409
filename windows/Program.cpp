#include "windows/Program.h"

namespace windows {

Program::Program(core::Clock& clock, portio::PortIo& ports, forms::Dialogs& dialogs,
                 std::string logBase)
    : clock_(clock), ports_(ports), dialogs_(dialogs), logBase_(std::move(logBase)) {}

void Program::AddMasterListEntry(const std::string& text) {
  tavlor1_.List1.AddItem(text);
  ++global_.masterListEntries;
}

void Program::CloseWindow(forms::Form& window) {
  if (&window == &tavlor1_)
    RequestExit();
  else if (&window == &scales_)
    scaleWindow_.Unload();
  else
    window.Hide();
}

forms::Form* Program::FindWindow(const std::string& name) {
  for (forms::Form* form : Windows())
    if (form->Name() == name) return form;
  return nullptr;
}

std::vector<forms::Form*> Program::Windows() {
  return {&tavlor1_, &diagram1_, &scales_, &digi_, &adhard_, &aboutad_, &aboutad2_};
}

}  // namespace windows
