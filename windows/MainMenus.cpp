#include "windows/MainMenus.h"

namespace windows {

MainMenus::MainMenus(Windows windows, const channels::GlobalState& global, DigitWindow& digits,
                     GraphWindow& graph, HelpLine& help)
    : windows_(windows), global_(global), graph_(graph), help_(help) {
  Tavlor1& main = windows_.main;
  auto show = [](forms::Form& form) { return [&form] { form.Show(); }; };
  main.FindMenu("HardWare")->onClick = show(windows_.card);
  main.FindMenu("ScaleAD")->onClick = show(windows_.scales);
  main.FindMenu("About_the_program")->onClick = show(windows_.about);
  main.FindMenu("TreePhase")->onClick = show(windows_.outputStage);
  main.FindMenu("Digit")->onClick = [&digits] { digits.ShowTestNumbers(); };
  main.FindMenu("Diagram")->onClick = [this] { ShowDiagram(); };
  // Kept in the menu bar as the operators know it; they do nothing.
  main.FindMenu("Mscomm")->onClick = [] {};
  main.FindMenu("Index")->onClick = [] {};

  windows_.about.Command1.onClick = [this] {
    windows_.about.Hide();
    windows_.main.Show();
  };
  windows_.outputStage.Command3D1.onClick = [this] { windows_.outputStage.Hide(); };
  windows_.graph.FindMenu("About_Prog")->onClick = show(windows_.about);
}

void MainMenus::ShowDiagram() {
  if (global_.masterStepCount <= 1) {
    help_.Show("Nothing to display.");
    return;
  }
  graph_.Open();
}

}  // namespace windows
