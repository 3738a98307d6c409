#pragma once
// The main window after start-up, the start's port traffic cleared: the fixtures of the tests
// that drive it through its forms, one on the 14-bit card and one on a 12-bit card.

#include <string>

#include "tests/support/ProgramFixture.h"
#include "tests/support/ProgramWindows.h"

namespace testsupport {

class MainWindowTest : public ProgramTest {
 protected:
  explicit MainWindowTest(const std::string& cardType = "S14") : ProgramTest(cardType) {}
  void SetUp() override {
    program.Start();
    Traffic();
  }
  windows::Tavlor1& w = program.MainForm();
};

// A 12-bit card selected in the card window, and one tick for its counts per volt.
class TwelveBitTest : public MainWindowTest {
 protected:
  TwelveBitTest() : MainWindowTest("12") {}
  void SetUp() override {
    MainWindowTest::SetUp();
    CardForm(program).Label2.Click();
    CardForm(program).Label2.Click();
    Tick();
  }
};

}  // namespace testsupport
