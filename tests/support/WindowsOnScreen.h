#pragma once
// The program started with every window rendered as Qt widgets, for the tests that look at them.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/Form.h"
#include "qt/FormView.h"
#include "tests/support/ProgramFixture.h"

namespace testsupport {

class ProgramOnWidgets : public ProgramTest {
 protected:
  ProgramOnWidgets() {
    program.Start();
    for (forms::Form* form : program.Windows())
      views.push_back(std::make_unique<qtui::FormView>(*form));
  }
  qtui::FormView& View(const std::string& window) {
    for (auto& view : views)
      if (view->Form().Name() == window) return *view;
    throw std::invalid_argument(window);
  }

  std::vector<std::unique_ptr<qtui::FormView>> views;
};

}  // namespace testsupport
