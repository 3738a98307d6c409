// The card setup window: stepping through the card types, the register table and its help line.

#include "acquisition/CardModel.h"
#include "windows/Program.h"

namespace windows {

namespace {

void FillRegisterTable(ADhard& window, const acquisition::CardProfile& profile) {
  const auto rows = acquisition::RegisterRows(profile);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    window.registerName[row]->SetText(rows[row].name);
    window.registerValue[row]->SetText(rows[row].value);
  }
}

}  // namespace

void Program::BindCardWindow() {
  card.onProfileLoaded = [this] { FillRegisterTable(adhard, card.profile); };

  auto nextCard = [this] {
    if (acquisition::NextCardType(cardStepCounter, card)) {
      const acquisition::CardTitles* titles = acquisition::FindCardTitles(card.cardType);
      adhard.Label2.SetText(titles->title);
      adhard.Label5.SetText(titles->firstBaseAddress);
      adhard.Label6.SetText(titles->secondBaseAddress);
    }
    ScanAndStore();
    FillRegisterTable(adhard, card.profile);
  };
  adhard.Label1.onClick = nextCard;
  adhard.Label2.onClick = nextCard;
  adhard.Command3D1.onClick = [this] { adhard.Hide(); };

  auto help = [this](forms::Control& control, const char* text) {
    control.onMouseMove = [this, text](double, double) { adhard.Label3.SetText(text); };
  };
  help(adhard.Label1, "Click to get next card.");
  help(adhard.Label5, "1. Base Address.");
  help(adhard.Label6, "2. Base Address.");
  help(adhard.Label3, "Online Help.");
  help(adhard.Command3D1, "Exit Routine.");
  adhard.Label2.onMouseMove = [this](double, double) {
    adhard.Label3.SetText("Click to select next TavlorCard.");
    FillRegisterTable(adhard, card.profile);
  };
}

}  // namespace windows
