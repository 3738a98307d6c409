#include "portio/PortIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "portio/DirectPortIo.h"
#include "portio/RecordingPortIo.h"
#include "portio/SimulatedCard.h"
#include "portio/VesselPlant.h"

namespace {

using portio::PortAccess;

TEST(RecordingPortIo, KeepsEveryAccessInOrderAndPassesItOn) {
  portio::SimulatedCard card("S8", [] { return std::int64_t{0}; });
  card.SetFixedCount(2, 77);
  portio::RecordingPortIo recorder(card);
  recorder.agOutp(368, 2);
  recorder.agOutp(368, 0);
  int high = recorder.Aginp(368);
  int low = recorder.Aginp(369);
  EXPECT_EQ(low, 77);
  EXPECT_EQ(recorder.Accesses(), (std::vector<PortAccess>{{PortAccess::Kind::Out, 368, 2},
                                                          {PortAccess::Kind::Out, 368, 0},
                                                          {PortAccess::Kind::In, 368, high},
                                                          {PortAccess::Kind::In, 369, 77}}));
  EXPECT_EQ(portio::RecordingPortIo::Describe(recorder.Accesses()[0]), "out 368 2");
  EXPECT_EQ(portio::RecordingPortIo::Describe(recorder.Accesses()[3]), "in 369");
}

TEST(PortByte, AValueAbove255IsWrittenAs255) {
  EXPECT_EQ(portio::PortByte(256), 255);
  EXPECT_EQ(portio::PortByte(255), 255);
  EXPECT_EQ(portio::PortByte(0), 0);
  EXPECT_EQ(portio::PortByte(-1), 0);
}

// One conversion of channel 5 by the 14-bit card's own protocol.
struct Reading {
  int high;
  int low;
};
Reading ConvertS14(portio::PortIo& card, int lowWaits = 8, int highWaits = 8) {
  card.agOutp(368, 5);
  card.agOutp(369, 0);
  for (int i = 0; i < lowWaits; ++i) card.Aginp(380);
  for (int i = 0; i < highWaits; ++i) card.Aginp(376);
  int high = card.Aginp(371);
  return {high, card.Aginp(370)};
}

TEST(SimulatedCard, HighByteCarriesOnesAboveTheResolution) {
  portio::SimulatedCard card("S14", [] { return std::int64_t{0}; });
  card.SetFixedCount(5, 0x1234);
  Reading reading = ConvertS14(card);
  EXPECT_EQ(reading.high, 0xC0 | 0x12);
  EXPECT_EQ(reading.low, 0x34);
  card.SetFixedCount(5, 1 << 20);  // beyond the converter: its top count
  reading = ConvertS14(card);
  EXPECT_EQ((reading.high & 0x3F) * 256 + reading.low, 16383);
}

TEST(SimulatedCard, AConversionNotWaitedForReadsAsAnEmptyBus) {
  portio::SimulatedCard card("S14", [] { return std::int64_t{0}; });
  card.SetFixedCount(5, 100);
  Reading reading = ConvertS14(card, 8, 6);  // the 12-bit card's shorter wait
  EXPECT_EQ(reading.high, 0xFF);
  EXPECT_EQ(reading.low, 0xFF);
  EXPECT_EQ(card.Aginp(632), 0xFF);  // not this card's port at all
}

TEST(SimulatedCard, AnotherCardTypesSweepGetsAllOnes) {
  portio::SimulatedCard card("12", [] { return std::int64_t{0}; });
  card.SetFixedCountAll(1000);
  Reading reading = ConvertS14(card);
  EXPECT_EQ(reading.high, 0xFF);
  EXPECT_EQ(reading.low, 0xFF);
}

TEST(SimulatedCard, LatchesTheDaPairWhenTheHighByteArrives) {
  portio::SimulatedCard card("12", [] { return std::int64_t{0}; });
  card.agOutp(638, 256);  // written as 255
  EXPECT_EQ(card.DaVolts(), 0);
  card.agOutp(639, 15);
  EXPECT_EQ(card.DaLowByte(), 255);
  EXPECT_EQ(card.DaHighByte(), 15);
  EXPECT_DOUBLE_EQ(card.DaVolts(), 4095 * 10.0 / 4096);
}

TEST(SimulatedCard, RejectsUnknownTypes) {
  EXPECT_THROW(portio::SimulatedCard("S16", [] { return std::int64_t{0}; }), std::invalid_argument);
  EXPECT_TRUE(portio::SimulatedCard::IsKnownType("S12"));
  EXPECT_FALSE(portio::SimulatedCard::IsKnownType(""));
}

constexpr std::int64_t kSecond = 1000000;

TEST(VesselPlant, HeatsAfterItsDeadTimeWithTheLagOfItsTimeConstant) {
  portio::VesselPlant::Parameters parameters;
  parameters.probeNoiseVolts = 0;
  portio::VesselPlant vessel(0, parameters);
  EXPECT_DOUBLE_EQ(vessel.TemperatureAt(10 * kSecond), 20);
  vessel.SetHeaterVolts(10, 10 * kSecond);
  // Nothing happens within the dead time.
  EXPECT_DOUBLE_EQ(vessel.TemperatureAt(13 * kSecond), 20);
  // One time constant after the dead time: 63 % of the way to 700.
  double expected = 700 - 680 * std::exp(-1.0);
  EXPECT_NEAR(vessel.TemperatureAt((14 + 120) * kSecond), expected, 1e-6);
  // Hours later it has settled.
  EXPECT_NEAR(vessel.TemperatureAt(10 * 3600 * kSecond), 700, 1e-6);
  // The probe shows 0..650 degrees as 2..10 V, clamped to the converter's range.
  EXPECT_LT(vessel.InputVolts(0, 10 * 3600 * kSecond), 10);
  EXPECT_DOUBLE_EQ(portio::VesselPlant::ProbeVolts(650), 10);
  EXPECT_DOUBLE_EQ(portio::VesselPlant::ProbeVolts(0), 2);
}

TEST(VesselPlant, SameSeedSameRun) {
  auto run = [](std::uint32_t seed) {
    portio::VesselPlant::Parameters parameters;
    parameters.seed = seed;
    portio::VesselPlant vessel(0, parameters);
    vessel.SetHeaterVolts(5, 0);
    std::vector<double> readings;
    for (int t = 0; t < 50; ++t)
      for (int channel = 0; channel < 16; ++channel)
        readings.push_back(vessel.InputVolts(channel, t * kSecond));
    return readings;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
  for (double volts : run(7)) {
    EXPECT_GE(volts, 0);
    EXPECT_LT(volts, 10);
  }
}

TEST(VesselPlant, AClockThatGoesBackDoesNotUndoTheHeating) {
  portio::VesselPlant::Parameters parameters;
  parameters.probeNoiseVolts = 0;
  portio::VesselPlant vessel(0, parameters);
  vessel.SetHeaterVolts(10, 0);
  double hot = vessel.TemperatureAt(600 * kSecond);
  EXPECT_DOUBLE_EQ(vessel.TemperatureAt(100 * kSecond), hot);
}

TEST(DirectPortIo, RefusalGivesSetcapAdviceOnlyWhenPermissionIsMissing) {
  using Refusal = portio::DirectPortIo::Refusal;
  const struct {
    int error;
    Refusal refusal;
  } cases[] = {{EPERM, Refusal::NoPermission}, {EACCES, Refusal::NoPermission},
               {ENOSYS, Refusal::NoPortIo},    {EINVAL, Refusal::NoPortIo},
               {EIO, Refusal::NoPortIo},       {ENODEV, Refusal::NoPortIo}};
  const std::string setcap = "sudo setcap cap_sys_rawio+ep /usr/bin/tavlor";
  for (const auto& c : cases) {
    EXPECT_EQ(portio::DirectPortIo::ClassifyRefusal(c.error), c.refusal) << c.error;
    const std::string message = portio::DirectPortIo::RefusalMessage(c.error, "/usr/bin/tavlor");
    const bool advised = message.find(setcap) != std::string::npos;
    EXPECT_EQ(advised, c.refusal == Refusal::NoPermission) << message;
    EXPECT_EQ(message.find("CAP_SYS_RAWIO") != std::string::npos, advised) << message;
    EXPECT_EQ(message.find("offers no port I/O") != std::string::npos, !advised) << message;
    EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
  }
}

}  // namespace
