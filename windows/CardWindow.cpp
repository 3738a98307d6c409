/*
 * Steps the card model through its types on a click and shows the result in the setup window. A
 * step updates the titles and the D/A range, then scans the inputs, then fills the register table,
 * so that the table is filled after the new readings. The table is also refilled when a profile is
 * loaded and when the mouse moves over the card title. The connections are kept in the object
 * because their handlers use its members.
 */
#include "windows/CardWindow.h"

#include "windows/Layout.h"

namespace windows {

CardWindow::CardWindow(ADhard& window, acquisition::CardModel& card, acquisition::Card& device,
                       channels::InputScan& scan, acquisition::DaOutput& da, HelpLine& helpLine)
    : window_(window), card_(card), device_(device), scan_(scan), da_(da) {
  connections_.push_back(card_.onProfileLoaded.Connect([this] { FillRegisterTable(); }));
  connections_.push_back(
      device.onNotice.Connect([&helpLine](const std::string& text) { helpLine.Show(text); }));
  connections_.push_back(window_.Label1.onClick.Connect([this] { NextCard(); }));
  connections_.push_back(window_.Label2.ConnectAction([this] { NextCard(); }));
  connections_.push_back(window_.Command3D1.onClick.Connect([this] { window_.Hide(); }));

  const std::pair<forms::Control*, const char*> help[] = {
      {&window_.Label1, "Click to get next card."}, {&window_.Label5, "1. Base Address."},
      {&window_.Label6, "2. Base Address."},        {&window_.Label3, "Online Help."},
      {&window_.Command3D1, "Exit Routine."},
  };
  // The array ends with the constructor, so the handler copies the text pointer, which leads to a
  // literal that lives as long as the program.
  for (auto [control, text] : help)
    connections_.push_back(control->onMouseMove.Connect(
        [this, text = text](double, double) { window_.Label3.SetText(text); }));
  // Kept out of the table above because this label also refreshes the registers.
  connections_.push_back(window_.Label2.onMouseMove.Connect([this](double, double) {
    window_.Label3.SetText("Click to select next TavlorCard.");
    FillRegisterTable();
  }));
}

void CardWindow::Start() {
  card_.cardType = acquisition::kStartCardType;
  window_.Label2.SetText("14bit.");
  window_.Label5.SetText("&H170");
  window_.Label6.SetText("&H160");
  window_.Label5.SetBackColor(color::kLightYellow);
}

void CardWindow::NextCard() {
  // When NextCardType returns false, titles and D/A range stay as they are, but the scan and the
  // table below still run.
  if (acquisition::NextCardType(card_.stepCounter, card_)) {
    const acquisition::CardTitles* titles = acquisition::FindCardTitles(card_.cardType);
    window_.Label2.SetText(titles->title);
    window_.Label5.SetText(titles->firstBaseAddress);
    window_.Label6.SetText(titles->secondBaseAddress);
    da_.FitToCard();
  }
  scan_.Run();
  FillRegisterTable();
}

void CardWindow::FillRegisterTable() {
  // The window has 15 rows of labels, so ShownRows must not give more than that. Labels past the
  // last row given keep their text.
  const auto rows = device_.ShownRows(card_.profile);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    window_.registerName[row]->SetText(rows[row].name);
    window_.registerValue[row]->SetText(rows[row].value);
  }
}

}  // namespace windows
