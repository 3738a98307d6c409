// The whole program on a Modbus module in memory: the sensor check trips on a module that has
// gone, and the 0 V of the trip reaches the module once it is back.

#include <gtest/gtest.h>

#include <cerrno>

#include "acquisition/ModbusCard.h"
#include "core/Clock.h"
#include "portio/FakeModbus.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/ScriptDialogs.h"
#include "windows/Program.h"

namespace {

TEST(ModbusProgram, AModuleGoneTripsTheSensorCheckAndTheZeroReachesItOnceBack) {
  portio::FakeModbus module;
  module.inputRegisters.assign(16, 2500);
  portio::ModbusEndpoint endpoint;
  endpoint.host = "10.0.0.7";
  acquisition::ModbusCard::Opened opened = acquisition::ModbusCard::Open(module, endpoint);
  ASSERT_TRUE(opened.card) << opened.error;
  core::VirtualClock clock{{2027, 1, 1, 12, 0, 0}};
  testsupport::TemporaryDirectory logBase;
  tools::ScriptDialogs dialogs;
  windows::Program program(clock, *opened.card, dialogs, logBase.Path());
  channels::LimitSettings limits;
  limits.sensorCheck = true;
  program.SetLimitDefaults(limits);
  program.Start();
  auto tick = [&] {
    clock.Advance(std::int64_t{program.MainForm().Timer1.Interval()} * 1000);
    program.MainForm().Timer1.Fire();
  };
  // The control law on, far below its setpoint: the output at the top.
  forms::TextBox& setpoint = program.MainForm().Get<forms::TextBox>("Text8");
  setpoint.SetText("300");
  setpoint.Leave();
  program.MainForm().Get<forms::Label>("Label54").Click();
  tick();
  ASSERT_EQ(program.Control().linkOn, 1);
  const std::uint16_t driven = module.holdingRegisters[0];
  EXPECT_GT(driven, 9000);
  EXPECT_FALSE(program.Stage().StandingAlarm());

  module.requestError = ETIMEDOUT;
  tick();
  tick();
  EXPECT_FALSE(program.Stage().StandingAlarm()) << "two unread ticks are no fault yet";
  tick();
  ASSERT_TRUE(program.Stage().StandingAlarm()) << "the third one is";
  EXPECT_EQ(program.Output().daVolts[0], 0);
  EXPECT_EQ(program.Control().linkOn, 0);
  EXPECT_EQ(module.holdingRegisters[0], driven) << "a module that has gone takes nothing";

  module.requestError = 0;
  tick();
  EXPECT_EQ(module.holdingRegisters[0], 0) << "the trip's 0 V, written once it answers";
}

}  // namespace
