#include "windows/MainMenus.h"

namespace windows {

MainMenus::MainMenus(Tavlor1& main, ADhard& card, ABoutad& about, Aboutad2& outputStage,
                     Diagram1& graph) {
  main.FindMenu("HardWare")->onClick = [&card] { card.Show(); };
  main.FindMenu("About_the_program")->onClick = [&about] { about.Show(); };
  main.FindMenu("TreePhase")->onClick = [&outputStage] { outputStage.Show(); };
  about.Command1.onClick = [&about, &main] {
    about.Hide();
    main.Show();
  };
  outputStage.Command3D1.onClick = [&outputStage] { outputStage.Hide(); };
  graph.FindMenu("About_Prog")->onClick = [&about] { about.Show(); };
}

}  // namespace windows
