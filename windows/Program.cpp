#include "windows/Program.h"

#include "acquisition/NumberText.h"

namespace windows {

Program::Program(acquisition::Clock& clockIn, portio::PortIo& portsIn, forms::Dialogs& dialogsIn,
                 std::string logBaseIn)
    : clock(clockIn), ports(portsIn), dialogs(dialogsIn), logBase(std::move(logBaseIn)) {
  BindCardWindow();
  BindOutput();
  BindMenus();
  BindTick();
}

void Program::Start() {
  dialogs.SetBusyPointer(true);
  global = {};
  card.cardType = "S14";
  adhard.Label2.SetText("14bit.");
  adhard.Label5.SetText("&H170");
  adhard.Label6.SetText("&H160");
  adhard.Label5.SetBackColor(0x00C0FFFF);
  tavlor1.Timer1.SetInterval(1000);
  tavlor1.Timer1.SetEnabled(true);
  da.daChannel = 0;
  da.daVolts[0] = 0;
  da.WriteDaOutput(0);
  tavlor1.Show();
  dialogs.SetBusyPointer(false);
}

void Program::ZeroOutputs() {
  for (int channel : {0, 1}) {
    da.daVolts[channel] = 0;
    da.WriteDaOutput(channel);
  }
}

void Program::ScanAndStore() { rawCounts = acquisition::ScanInputs(ports, card); }

void Program::BindTick() {
  using acquisition::TickStep;
  tavlor1.Timer1.onTimer = [this] { Tick(); };
  tick.Set(TickStep::ScanInputs, [this] { ScanAndStore(); });
  tick.Set(TickStep::WriteDaOutput, [this] { da.WriteDaOutput(da.daChannel); });
}

void Program::BindMenus() {
  tavlor1.FindMenu("HardWare")->onClick = [this] { adhard.Show(); };
  tavlor1.FindMenu("About_the_program")->onClick = [this] { aboutad.Show(); };
  tavlor1.FindMenu("TreePhase")->onClick = [this] { aboutad2.Show(); };
  aboutad.Command1.onClick = [this] {
    aboutad.Hide();
    tavlor1.Show();
  };
  aboutad2.Command3D1.onClick = [this] { aboutad2.Hide(); };
  diagram1.FindMenu("About_Prog")->onClick = [this] { aboutad.Show(); };
}

forms::Form* Program::FindWindow(const std::string& name) {
  for (forms::Form* form : Windows())
    if (form->Name() == name) return form;
  return nullptr;
}

std::vector<forms::Form*> Program::Windows() {
  return {&tavlor1, &diagram1, &scales, &digi, &adhard, &aboutad, &aboutad2};
}

}  // namespace windows
