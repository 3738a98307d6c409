#pragma once
// The Masterfile composer of the main window: the initial settings with "Activate Initial ",
// the last point reached, and the next point with "Add to Master".

#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Event.h"
#include "forms/Dialogs.h"
#include "logging/Masterfile.h"
#include "windows/HelpLine.h"
#include "windows/Tavlor1.h"

namespace windows {

class MasterfileComposer {
 public:
  MasterfileComposer(Tavlor1& window, logging::Masterfile& masterfile, core::Clock& clock,
                     forms::Dialogs& dialogs, HelpLine& help);

  // Start-up: the start date and time from the clock.
  void StartFields();
  // Start-up: the next point from the clock and the next value 0.
  void StartNextPoint();
  // Start-up: the start fields checked and filled where empty or not a date, time or number.
  void CheckStartFields();

 private:
  // Runs the field's rule on its text and shows the result.
  void Enter(forms::TextBox& field, logging::ComposerField which);
  void ActivateInitial();
  void AddToMaster();
  void ShowLastPoint();

  Tavlor1& window_;
  logging::Masterfile& masterfile_;
  core::Clock& clock_;
  forms::Dialogs& dialogs_;
  HelpLine& help_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
