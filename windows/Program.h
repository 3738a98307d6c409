#pragma once
// The whole program without a toolkit: every window as its form, the card model, the channel
// state and the sampling tick, wired together. `tavlor` mirrors it on screen; `tavlor-script`
// and the tests drive it directly.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/CardModel.h"
#include "core/Clock.h"
#include "acquisition/DaOutput.h"
#include "acquisition/InputSweep.h"
#include "acquisition/SamplingTick.h"
#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/GlobalState.h"
#include "channels/Timing.h"
#include "forms/Dialogs.h"
#include "portio/PortIo.h"
#include "windows/ADhard.h"
#include "windows/Diagram1.h"
#include "windows/Digi.h"
#include "windows/InfoWindows.h"
#include "windows/Scales.h"
#include "windows/Tavlor1.h"

namespace windows {

class Program {
 public:
  Program(core::Clock& clock, portio::PortIo& ports, forms::Dialogs& dialogs,
          std::string logBase);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The start-up sequence: start values, the output at 0 V, the main window shown.
  void Start();
  // One tick of Timer1.
  void Tick() { tick.Run(); }
  // Both DA outputs to 0 V, as on every way out of the program.
  void ZeroOutputs();

  // The windows, by name.
  forms::Form* FindWindow(const std::string& name);
  std::vector<forms::Form*> Windows();

  // A global value by its name ("CardType", "RawCount(3)", ...), as text; nothing for an
  // unknown name.
  std::optional<std::string> StateValue(const std::string& name) const;
  std::vector<std::string> StateNames() const;

  // Sets the help line of the main window.
  void ShowHelp(const std::string& text) { tavlor1.Label48.SetText(text); }

  // The steps of the sampling tick that belong to the channels and the control law.
  void ComputeUnitValues();
  void RefreshChannelDisplay();
  void UpdateHysteresis();
  void UpdateDaOffset();
  void ApplyControlLaw();
  // The card's "Max I/O Voltage" as a number.
  double MaxVoltage() const;

  core::Clock& clock;
  portio::PortIo& ports;
  forms::Dialogs& dialogs;
  const std::string logBase;

  acquisition::CardModel card;
  acquisition::DaOutput da{ports, card};
  acquisition::SamplingTick tick;
  channels::GlobalState global;
  channels::ChannelTable channelTable;
  channels::ControlState control;
  channels::TimingState timing;
  int cardStepCounter = 0;  // the card window's step through the types

  Tavlor1 tavlor1;
  ADhard adhard;
  Diagram1 diagram1;
  Scales scales;
  Digi digi;
  ABoutad aboutad;
  Aboutad2 aboutad2;

  // Asked when the program is to end (the Exit button, the closed main window).
  std::function<void()> onQuit;

 private:
  void BindCardWindow();
  void BindOutput();
  void BindControlLaw();
  void BindChannelGrid();
  void BindTimingFields();
  void BindDigits();
  void BindHelpTexts();
  void BindMenus();
  void BindTick();
  void ScanAndStore();
  void StartChannels();
  void StartTiming();
  void StartControlLaw();
  void ShowLogChoice();
  void ShowStepSeconds();
  void ShowLogTimeSeconds();
};

}  // namespace windows
