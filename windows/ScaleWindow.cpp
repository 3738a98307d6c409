#include "windows/ScaleWindow.h"

#include "core/NumberText.h"

namespace windows {

void ScaleWindow::Start() {
  window_.Text4.SetText(core::NumberText(table_.channels[0].unitOffset));
  ShowMaximum();
  window_.Text2.SetText(core::NumberText(table_.channels[0].rangeReduction));
}

void ScaleWindow::ReductionTaken(const std::string& text) {
  window_.Text2.SetText(text);
  ShowMaximum();
}

void ScaleWindow::OffsetTaken(const std::string& text) {
  window_.Text4.SetText(text);
  ShowMaximum();
}

void ScaleWindow::MultiplicatorTaken() { ShowMaximum(); }

void ScaleWindow::ShowMaximum() { window_.Text3.SetText(core::NumberText(table_.MaxUnitValue0())); }

}  // namespace windows
