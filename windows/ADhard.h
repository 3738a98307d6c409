#pragma once
// The card setup window: steps through the card types and shows the register table of the
// selected one, with a help line of its own.

#include <array>

#include "forms/Controls.h"
#include "forms/Form.h"

namespace windows {

class ADhard : public forms::Form {
 public:
  ADhard();

  forms::Label& Label1;  // "Select AD_DA Card"
  forms::Label& Label2;  // card title
  forms::Label& Label3;  // help line
  forms::Label& Label5;  // first base address
  forms::Label& Label6;  // second base address
  forms::Button& Command3D1;
  // The register table, rows 1 to 15.
  std::array<forms::Label*, 15> registerName{};
  std::array<forms::Label*, 15> registerValue{};
};

}  // namespace windows
