/*
 * Turns the text box's text into twelve seven-segment pictures and decides which source may write
 * that text. The Follow methods set the shared link, the caption and a tag; later InputChanged and
 * OutputChanged pass a value on only while the link matches. Writing the text is enough to redraw,
 * because its change event runs RenderDigits.
 */
#include "windows/DigitWindow.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "forms/PictureNames.h"

namespace windows {

namespace {

constexpr int kBlankCell = 19;

// The glyph strip's cell that shows a character: digits, the hex letters with h, minus and
// the decimal point; everything else is a blank cell.
int CellOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  constexpr std::string_view kLetters = "abcdef";
  // Letters are folded to lower case first, so 'C' becomes 'c', is found at index 2 and gives cell
  // 12.
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (std::size_t at = kLetters.find(lower); at != std::string_view::npos)
    return 10 + static_cast<int>(at);
  if (lower == 'h') return 16;
  if (c == '-') return 17;
  if (c == '.' || c == ',') return 18;
  return kBlankCell;
}

}  // namespace

DigitWindow::DigitWindow(Digi& window, channels::DigitLink& link) : window_(window), link_(link) {
  // The handlers capture this, so the object must stay in place while they are connected.
  connections_.push_back(window_.Text1.onChange.Connect([this] { RenderDigits(); }));
  connections_.push_back(window_.onClick.Connect([this] { Unload(); }));
  RenderDigits();
}

void DigitWindow::RenderDigits() {
  // The text's characters (a character of several UTF-8 bytes is one, shown blank).
  const std::string& text = window_.Text1.Text();
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    characters.push_back(std::string_view(text).substr(at, end - at));
    at = end;
  }
  // The last twelve, right-aligned.
  constexpr std::size_t kCells = std::tuple_size_v<decltype(Digi::Picture1)>;
  const std::size_t shown = std::min(kCells, characters.size());
  // With 15 characters firstShown is 3 and cell 0 takes character 3; with 4 characters, cells 0 to
  // 7 stay blank and cell 8 takes character 0.
  const std::size_t firstShown = characters.size() - shown;
  for (std::size_t i = 0; i < kCells; ++i) {
    int cell = kBlankCell;
    if (i >= kCells - shown) {
      std::string_view character = characters[firstShown + i - (kCells - shown)];
      if (character.size() == 1) cell = CellOf(character[0]);
    }
    window_.Picture1[i]->SetPicture(forms::picture::DigitCell(cell));
  }
}

void DigitWindow::Unload() {
  window_.Hide();
  // link_ is a reference, so this clears the DigitLink its owner sees too; values arriving later
  // are then ignored.
  link_ = {};
  // The same caption as in kWindow of Digi.cpp; the two must change together.
  window_.SetCaption("   D / A  Output  Channel  0");
  window_.Text1.SetText("");
}

void DigitWindow::FollowInput(int channel) {
  link_ = {channels::DigitLink::Source::Input, channel};
  window_.SetCaption("   A / D  Input ADchannel  " + std::to_string(channel));
  window_.Text1.SetText("ad. ch " + std::to_string(channel));
  window_.Show();
}

void DigitWindow::FollowOutput() {
  link_ = {channels::DigitLink::Source::Output, 0};
  window_.SetCaption("   D / A  Output DAchannel( 0 ).");
  window_.Text1.SetText("da. ch 0");
  window_.Show();
}

void DigitWindow::ShowTestNumbers() {
  link_ = {};
  window_.SetCaption("Test numbers now.");
  window_.Show();
}

void DigitWindow::InputChanged(int channel, const std::string& text) {
  if (link_.FollowsInput(channel)) window_.Text1.SetText(text);
}

void DigitWindow::OutputChanged(const std::string& text) {
  if (link_.FollowsOutput()) window_.Text1.SetText(text);
}

}  // namespace windows
