/*
 * Connects menu entries and closing buttons to the windows they open or hide. Most handlers just
 * show a form; the diagram entry first checks that there is something to draw. All connections are
 * made once, in the constructor.
 */
#include "windows/MainMenus.h"

namespace windows {

MainMenus::MainMenus(Windows windows, const channels::MasterfileEntries& masterfileEntries,
                     DigitWindow& digits, GraphWindow& graph, HelpLine& help)
    : windows_(windows), masterfileEntries_(masterfileEntries), graph_(graph), help_(help) {
  Tavlor1& main = windows_.main;
  // The inner lambda refers to the form itself, not to the parameter, so it stays valid after show
  // returns, for as long as the form lives.
  auto show = [](forms::Form& form) { return [&form] { form.Show(); }; };
  connections_.push_back(main.FindMenu("HardWare")->onClick.Connect(show(windows_.card)));
  connections_.push_back(main.FindMenu("ScaleAD")->onClick.Connect(show(windows_.scales)));
  connections_.push_back(main.FindMenu("About_the_program")->onClick.Connect(show(windows_.about)));
  connections_.push_back(main.FindMenu("TreePhase")->onClick.Connect(show(windows_.outputStage)));
  connections_.push_back(
      main.FindMenu("Digit")->onClick.Connect([&digits] { digits.ShowTestNumbers(); }));
  connections_.push_back(main.FindMenu("Diagram")->onClick.Connect([this] { ShowDiagram(); }));
  // Kept in the menu bar as the operators know it; they do nothing.
  connections_.push_back(main.FindMenu("Mscomm")->onClick.Connect([] {}));
  connections_.push_back(main.FindMenu("Index")->onClick.Connect([] {}));

  // The About window can be opened from the main window or the graph window, but its button leads
  // to the main window in both cases.
  connections_.push_back(windows_.about.Command1.onClick.Connect([this] {
    windows_.about.Hide();
    windows_.main.Show();
  }));
  connections_.push_back(
      windows_.outputStage.Command3D1.onClick.Connect([this] { windows_.outputStage.Hide(); }));
  connections_.push_back(
      windows_.graph.FindMenu("About_Prog")->onClick.Connect(show(windows_.about)));
}

// A curve needs at least two steps: a count of 1 gives the message, a count of 2 opens the graph.
void MainMenus::ShowDiagram() {
  if (masterfileEntries_.masterStepCount <= 1) {
    help_.Show("Nothing to display.");
    return;
  }
  graph_.Open();
}

}  // namespace windows
