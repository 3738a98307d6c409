#include "windows/Program.h"

#include "windows/Layout.h"

namespace windows {

Program::Program(core::Clock& clockIn, portio::PortIo& portsIn, forms::Dialogs& dialogsIn,
                 std::string logBaseIn)
    : clock(clockIn), ports(portsIn), dialogs(dialogsIn), logBase(std::move(logBaseIn)) {
  BindCardWindow();
  BindOutput();
  BindControlLaw();
  BindChannelGrid();
  BindTimingFields();
  BindDigits();
  BindHelpTexts();
  BindMenus();
  BindTick();
}

// Every text written here is handled like an operator's edit: the field's rules run at once
// on the start values set so far.
void Program::Start() {
  dialogs.SetBusyPointer(true);
  global = {};
  card.cardType = "S14";
  adhard.Label2.SetText("14bit.");
  adhard.Label5.SetText("&H170");
  adhard.Label6.SetText("&H160");
  adhard.Label5.SetBackColor(color::kLightYellow);
  for (forms::ListBox* list : {&tavlor1.List1, &tavlor1.List2, &tavlor1.List3, &tavlor1.List4})
    list->SetEnabled(false);
  StartTiming();
  StartControlLaw();
  StartChannels();
  tavlor1.Text6.SetText("6");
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

void Program::ScanAndStore() {
  channelTable.SetRawCounts(acquisition::ScanInputs(ports, card));
  // The counts are converted at the resolution of the card that was just read, not that of
  // the last output write, which may still be the previous type's.
  if (card.fullScale > 0) da.countsPerVolt = card.fullScale / 10.0;
}

void Program::BindTick() {
  using acquisition::TickStep;
  tavlor1.Timer1.onTimer = [this] { Tick(); };
  tick.Set(TickStep::MasterCaption, [this] {
    tavlor1.Label19.SetText(global.masterStepCount == 1 ? "Start Unit Value" : "Last Unit Value");
  });
  tick.Set(TickStep::StepSeconds, [this] { ShowStepSeconds(); });
  tick.Set(TickStep::LogTimeSeconds, [this] { ShowLogTimeSeconds(); });
  // The logger's steps: the mode colours, the Masterfile start and the logging itself.
  tick.Set(TickStep::FieldColours, [] {});
  tick.Set(TickStep::StartReached, [] {});
  tick.Set(TickStep::ExitCaption,
           [this] { tavlor1.Command3D1.SetText(global.loggerRunning ? "___" : "Exit"); });
  tick.Set(TickStep::ScanInputs, [this] { ScanAndStore(); });
  tick.Set(TickStep::ComputeUnitValues, [this] { ComputeUnitValues(); });
  tick.Set(TickStep::RefreshChannelDisplay, [this] { RefreshChannelDisplay(); });
  tick.Set(TickStep::UpdateHysteresis, [this] { UpdateHysteresis(); });
  tick.Set(TickStep::UpdateDaOffset, [this] { UpdateDaOffset(); });
  tick.Set(TickStep::LoggerTick, [] {});
  tick.Set(TickStep::ApplyControlLaw, [this] { ApplyControlLaw(); });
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
