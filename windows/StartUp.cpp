#include "windows/StartUp.h"

#include "logging/EventFiles.h"

namespace windows {

void StartUp::Run() {
  // The notice runs an event loop of its own, in which Timer1 would come due.
  areas_.timing.StopTimer();
  dialogs_.MessageBox(
      "MORLUND SERVICE. ( US version ).\n\nVital statement in the Windows regional settings. "
      "\nCountry=USA \nLanguage=English(American)");
  dialogs_.SetBusyPointer(true);
  const std::optional<logging::FileFailure> noDirectory = logs_.Start();
  // What the start of the log files found: no directory, or a crash's cut-short log event.
  const std::string said =
      noDirectory ? noDirectory->Text() : logging::AlignEventFiles(logs_.directory).helpText;
  global_ = {};  // not logging, no Masterfile entries
  areas_.card.Start();
  logs_.graph.graphSource = false;
  areas_.timing.StartStepUnit();
  areas_.timing.StartStepsPerLogtime();
  for (forms::ListBox* list : {&window_.List1, &window_.List2, &window_.List3, &window_.List4})
    list->SetEnabled(false);
  // The start date and time, the next step and the next log time: now.
  logs_.masterfile.StartAt(clock_.Now());
  areas_.composer.StartFields();
  areas_.timing.StartPeriod();
  areas_.control.Start();
  areas_.grid.Start();
  areas_.scales.Load();
  areas_.digits.Start();
  areas_.timing.EnableTimer();
  areas_.composer.StartNextPoint();
  areas_.composer.CheckStartFields();
  areas_.timing.EnsureStepUnit();
  areas_.output.Start();
  areas_.logger.Start(said);
  if (const std::string problem = areas_.limits.Start(); !problem.empty())
    areas_.help.Show(said.empty() ? problem : said + "\n" + problem);
  window_.Show();
  dialogs_.SetBusyPointer(false);
}

}  // namespace windows
