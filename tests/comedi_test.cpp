// The Comedi card at its seam, on the test device: range choice, calibration, counts, channels,
// the faults at start and during the run, the outputs. The real adapter is checked where it
// needs no board.

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/CardModel.h"
#include "acquisition/ComediCard.h"
#include "core/Event.h"
#include "portio/FakeComedi.h"
#include "portio/LibComedi.h"

namespace {

using acquisition::ComediCard;
using acquisition::CountsOfVolts;
using portio::ComediRange;
using portio::FakeComedi;

// The profile is loaded from the card type, so the type has to be set before LoadCardProfile runs.
// By the counts expected below, "S14", "12" and "S8" stand for 14, 12 and 8 bits.
acquisition::CardProfile ProfileOf(const char* type) {
  acquisition::CardModel model;
  model.cardType = type;
  model.LoadCardProfile();
  return model.profile;
}

// A card on a fake board, with every notice it gives.
struct Rig {
  // The handler can be connected only after Open has returned a card, so notices are recorded from
  // then on. When the card is refused, card stays empty and error holds the reason, which is why
  // tests assert rig.card before they use it. The handler captures this, so a Rig has to stay
  // where it was built.
  explicit Rig(FakeComedi::Board board = {}) : fake(std::move(board)) {
    ComediCard::Opened opened = ComediCard::Open(fake, fake.board.path);
    error = opened.error;
    card = std::move(opened.card);
    if (card)
      told = card->onNotice.Connect([this](const std::string& text) { notices.push_back(text); });
  }
  acquisition::RawCounts Sweep(const char* type = "S14") { return card->Sweep(ProfileOf(type)); }
  void Write(int channel, double volts) { card->Write(channel, volts, ProfileOf("S14")); }

  // Members are destroyed in reverse order, so the card goes before the fake it was opened on.
  // Keep the fake declared first.
  FakeComedi fake;
  std::unique_ptr<ComediCard> card;
  std::string error;
  std::vector<std::string> notices;
  core::Connection told;
};

TEST(ChooseRange, TheNarrowestRangeInVoltsThatCovers0To10) {
  // The third member, false for milliamps, marks a range that is not in volts: 0..20 would cover
  // the numbers but is passed over. The result is an index into the list, so 0..10 V, with a span
  // of 10 against 20 for -10..10 V, is reported as 2 in the first case.
  const ComediRange volts20{-20, 20}, volts10{-10, 10}, unipolar10{0, 10}, volts5{-5, 5},
      unipolar5{0, 5}, milliamps{0, 20, false}, shortOfTen{0, 10 - 1e-9};
  struct Case {
    std::vector<ComediRange> ranges;
    std::optional<unsigned> chosen;
  } cases[] = {
      {{volts10, volts5, unipolar10, unipolar5}, 2},
      {{volts20, volts10}, 1},
      {{volts5, unipolar5}, std::nullopt},
      {{milliamps}, std::nullopt},
      {{shortOfTen, volts20}, 0},  // a listing a rounding short of 10 V still covers it
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(acquisition::ChooseRange(c.ranges), c.chosen);
}

// The count is volts * 2^bits / 10, rounded to the nearest and kept within 0 and 2^bits - 1.
// 7.4999 V at 14 bits is 12287.8 and gives 12288; 10 V would be 16384 and gives 16383. At 8 bits
// one count is 0.039 V, so 0.02 V already rounds up to 1. NaN and a resolution of 0 both give 0.
TEST(CountsOfVolts, RoundedAndKeptWithinTheTypesFullScale) {
  struct Case {
    double volts;
    int resolution;
    int counts;
  } cases[] = {
      {0, 14, 0},    {10, 14, 16383},     {12.5, 14, 16383},  {-0.5, 14, 0},       {5, 14, 8192},
      {5, 12, 2048}, {9.99755, 12, 4095}, {0.0039, 8, 0},     {0.04, 8, 1},        {NAN, 14, 0},
      {5, 0, 0},     {9.9976, 12, 4095},  {9.9960, 12, 4094}, {7.4999, 14, 12288}, {0.02, 8, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CountsOfVolts(c.volts, c.resolution), c.counts) << c.volts << " V, " << c.resolution;
}

TEST(ComediCard, InputsAreReadInTheirNarrowestRangeAndBecomeCountsOfTheSelectedType) {
  Rig rig;
  ASSERT_TRUE(rig.card) << rig.error;
  rig.fake.inputVolts[0] = 5.0003;
  rig.fake.inputVolts[3] = 2.5003;
  rig.fake.inputVolts[15] = 9.9999;
  // The counter is compared with its state before the sweep, so calls made while opening the card
  // do not matter.
  const long callsBefore = rig.fake.calls;
  acquisition::RawCounts s14 = rig.Sweep("S14");
  EXPECT_EQ(rig.fake.calls - callsBefore, 1) << "one sweep, one instruction list";
  EXPECT_EQ(s14[0], 8192);
  // 2.5003 V by itself is 4096.49 counts. The expected 4097 comes from the board's own sample, the
  // nearest of which lies slightly above the input voltage.
  EXPECT_EQ(s14[3], 4097);
  // 9.9999 V rounds to 16384 at 14 bits and is held at the top count; the 12-bit type ends at 4095
  // in the same way.
  EXPECT_EQ(s14[15], 16383);
  acquisition::RawCounts s12 = rig.Sweep("12");
  EXPECT_EQ(s12[0], 2048);
  EXPECT_EQ(s12[15], 4095);
  EXPECT_EQ(rig.Sweep("S8")[0], 128);
  // Rows are picked by position, so a row inserted into the list shifts the indexes here and in
  // the tests below.
  const auto rows = rig.card->ShownRows(ProfileOf("12"));
  EXPECT_EQ(rows[0].value, "test board");
  EXPECT_EQ(rows[2].value, "/dev/comedi0");
  EXPECT_EQ(rows[3].value, "12");
  EXPECT_EQ(rows[5].value, "0..10 V");
  EXPECT_EQ(rows[9].value, "0..10 V");
  // 10 - 10 / 4096 = 9.99755859375, cut to 9 characters.
  EXPECT_EQ(rows[13].value, "9.9975585");
  EXPECT_TRUE(rig.notices.empty());
}

TEST(ComediCard, OutOfRangeSamplesStayNumbersAndClampToTheCounts) {
  FakeComedi::Board board;
  board.inputRanges = {{-20, 20}};  // wider than 0..10 V both ways
  Rig rig(board);
  ASSERT_TRUE(rig.card) << rig.error;
  // -3 and 14 V are ordinary samples of this range that lie outside 0..10 V, while the next two
  // are beyond the range itself. 25 V is the telling one: a NaN from the conversion would count as
  // 0 and not as 16383.
  rig.fake.inputVolts[0] = -3;
  rig.fake.inputVolts[1] = 14;
  rig.fake.inputVolts[2] = -25;  // beyond the range: the sample at its end
  rig.fake.inputVolts[3] = 25;
  acquisition::RawCounts counts = rig.Sweep();
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1], 16383);
  EXPECT_EQ(counts[2], 0);
  EXPECT_EQ(counts[3], 16383);
}

TEST(LibComedi, EndSamplesConvertToTheRangesEndsNotNaN) {
  portio::LibComedi library;
  // Without a polynomial the range and the top sample decide: 0 is -10 V and 65535 is 10 V. By
  // default Comedi's own conversion takes the end samples as out of range and answers NaN, which
  // must not come through here.
  const portio::ComediConversion nominal{std::nullopt, {-10, 10}, 65535};
  EXPECT_EQ(library.ToVolts(0, nominal), -10);
  EXPECT_EQ(library.ToVolts(65535, nominal), 10);
  EXPECT_EQ(library.FromVolts(12, nominal), 65535u);
  EXPECT_EQ(library.FromVolts(-12, nominal), 0u);
  portio::ComediPolynomial line;
  // This polynomial turns volts into samples: 5 V gives -100 + 5 * 6553.5 = 32667.5, rounded to
  // 32668. 0 V gives -100, which has to be limited before it becomes an unsigned sample.
  line.order = 1;
  line.coefficients = {-100, 6553.5, 0, 0};  // 0 V is below sample 0, 10.1 V above the top
  const portio::ComediConversion calibrated{line, {0, 10}, 65535};
  EXPECT_EQ(library.FromVolts(0, calibrated), 0u);
  EXPECT_EQ(library.FromVolts(10.1, calibrated), 65535u);
  EXPECT_EQ(library.FromVolts(5, calibrated), 32668u);
}

TEST(LibComedi, AMissingDeviceNamesItselfAndTheReason) {
  // This runs on the real library, so it relies on the machine having no /dev/comedi9.
  portio::LibComedi library;
  ComediCard::Opened opened = ComediCard::Open(library, "/dev/comedi9");
  ASSERT_FALSE(opened.card);
  EXPECT_NE(opened.error.find("/dev/comedi9 cannot be opened: No such file or directory"),
            std::string::npos)
      << opened.error;
  EXPECT_NE(opened.error.find("modprobe"), std::string::npos);
}

TEST(ComediCard, TheCalibrationOfTheBoardWhereItHasOne) {
  struct Case {
    const char* name;
    bool soft, file, hard;
    int counts;         // of 5.0003 V on a board that reads 50 mV high
    const char* shown;  // the card window's calibration row
    bool noticeOfNoFile;
  } cases[] = {
      {"soft, with its file", true, true, false, 8192, "calibration file", false},
      {"soft, no file", true, false, false, 8274, "none (nominal)", true},
      {"in hardware", false, false, true, 8192, "driver", false},
      {"neither", false, false, false, 8274, "none (nominal)", false},
  };
  // Read 50 mV high, 5.0003 V becomes 5.0503 V or 8274 counts, so 8274 marks an uncorrected
  // reading and 8192 a corrected one. A notice is due for a board with soft calibration whose file
  // is absent; a board without any calibration runs on nominal values and says nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeComedi::Board board;
    board.softCalibrated = c.soft;
    board.calibrationFile = c.file;
    board.hardCalibration = c.hard;
    board.inputErrorVolts = 0.05;
    board.outputErrorVolts = 0.05;
    Rig rig(board);
    ASSERT_TRUE(rig.card) << rig.error;
    rig.fake.inputVolts[0] = 5.0003;
    EXPECT_EQ(rig.Sweep()[0], c.counts);
    EXPECT_EQ(rig.card->ShownRows(ProfileOf("S14"))[6].value, c.shown);
    EXPECT_EQ(rig.card->ShownRows(ProfileOf("S14"))[10].value, c.shown);
    EXPECT_EQ(
        rig.notices.size() == 1 && rig.notices[0].find("no calibration file") != std::string::npos,
        c.noticeOfNoFile);
    // The output takes the same way: calibrated, it puts out what was asked.
    rig.Write(0, 5);
    // The count 8192 doubles as the mark of a calibrated case. There the output must land within 1
    // mV of 5 V; otherwise it has to miss by more, because of the 50 mV output error set above.
    const double error = std::abs(*rig.fake.OutputVolts(0) - 5);
    EXPECT_EQ(error < 0.001, c.counts == 8192) << error;
  }
}

TEST(ComediCard, FewerThanSixteenInputsReadZeroAndAreToldOnce) {
  FakeComedi::Board board;
  board.inputChannels = 8;
  Rig rig(board);
  ASSERT_TRUE(rig.card) << rig.error;
  // The fake's inputs are filled with 5.0003 V, so the zeros of channels 8 to 15 come from the
  // card and not from inputs left at 0 V.
  rig.fake.inputVolts.fill(5.0003);
  acquisition::RawCounts counts = rig.Sweep();
  // The second sweep is there for the notice, which would appear twice if it were given per sweep.
  rig.Sweep();
  for (int channel = 0; channel < 16; ++channel)
    EXPECT_EQ(counts[channel], channel < 8 ? 8192 : 0) << channel;
  EXPECT_EQ(rig.notices, std::vector<std::string>{
                             "Card /dev/comedi0 has 8 analog inputs: channels 8..15 read 0."});
  EXPECT_EQ(rig.card->ShownRows(ProfileOf("S14"))[7].value, "0..7");
}

TEST(ComediCard, EachStartUpFaultIsRefusedWithWhatToDo) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. Each changes one
    // property of a board that opens otherwise.
    void (*spoil)(FakeComedi::Board&);
    std::vector<const char*> told;
  } cases[] = {
      {"no device",
       [](FakeComedi::Board& b) { b.path = "/dev/comedi1"; },
       {"/dev/comedi0 cannot be opened: No such file or directory", "modprobe", "comedi_config"}},
      {"no permission",
       [](FakeComedi::Board& b) { b.openError = EACCES; },
       {"/dev/comedi0 cannot be opened: Permission denied", "group iocard", "usermod -aG iocard"}},
      {"no board attached",
       [](FakeComedi::Board& b) { b.openError = ENODEV; },
       {"cannot be opened: No such device", "comedi_config /dev/comedi0"}},
      {"no analog input",
       [](FakeComedi::Board& b) { b.inputChannels = 0; },
       {"/dev/comedi0 (board test board, driver in memory) has no analog input subdevice"}},
      {"no analog output",
       [](FakeComedi::Board& b) { b.outputChannels = 0; },
       {"/dev/comedi0 (board test board, driver in memory) has no analog output subdevice"}},
      {"no input range",
       [](FakeComedi::Board& b) {
         b.inputRanges = {{-5, 5}, {0, 5}};
       },
       {"offers no analog input range that covers 0..10 V on channel 0 (it has -5..5 V, 0..5 V)"}},
      {"no output range",
       [](FakeComedi::Board& b) {
         b.outputRanges = {{0, 20, false}};
       },
       {"offers no analog output range that covers 0..10 V on channel 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeComedi::Board board;
    board.path = "/dev/comedi0";
    // The path is set before this call, so the first case can move the board to another path and
    // leave /dev/comedi0 without a device.
    c.spoil(board);
    FakeComedi fake(board);
    // Rig is not used here: it opens whatever path its board has, while the first case needs the
    // two to differ.
    ComediCard::Opened opened = ComediCard::Open(fake, "/dev/comedi0");
    EXPECT_FALSE(opened.card);
    for (const char* part : c.told)
      EXPECT_NE(opened.error.find(part), std::string::npos) << opened.error;
    // A refused card must not have put any voltage out on the way to its refusal.
    EXPECT_TRUE(fake.writes.empty());
  }
}

TEST(ComediCard, AReadFaultKeepsTheLastValuesIsToldOnceAndRecoveryWritesTheOutputAgain) {
  Rig rig;
  ASSERT_TRUE(rig.card) << rig.error;
  rig.fake.inputVolts[0] = 5.0003;
  rig.Sweep();
  rig.Write(0, 2.5);
  rig.fake.readError = EIO;
  rig.fake.inputVolts[0] = 1;
  const long readsBefore = rig.fake.reads;
  // The input is at 1 V by now, but a failed sweep hands back the counts of the last good one,
  // 8192 from 5.0003 V.
  for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(rig.Sweep()[0], 8192) << "the last value stands";
  EXPECT_EQ(rig.fake.reads - readsBefore, 3) << "every sweep tries again";
  ASSERT_EQ(rig.notices.size(), 1u);
  EXPECT_EQ(rig.notices[0],
            "Card /dev/comedi0: reading the inputs failed (Input/output error); tried again every "
            "tick.");
  rig.fake.readError = 0;
  // The list is cleared so that it holds just what the recovery writes.
  rig.fake.writes.clear();
  // 1 V is 1638.4 counts. 1639 comes out because the board's nearest sample stands a little above
  // 1 V.
  EXPECT_EQ(rig.Sweep()[0], 1639);
  ASSERT_EQ(rig.fake.writes.size(), 1u);
  EXPECT_EQ(rig.fake.writes[0].channel, 0u);
  // No Write has been called since the fault, so the 2.5 V comes from what the card remembers of
  // the last output asked for.
  EXPECT_NEAR(rig.fake.writes[0].volts, 2.5, 0.001);
  EXPECT_EQ(rig.notices.back(), "Card /dev/comedi0 answers again; its output is written again.");
}

constexpr const char* kAnswersAgain =
    "Card /dev/comedi0 answers again; its output is written again.";

TEST(ComediCard, ReadsFailingWhileWritesWorkAreOneFaultUntilAReadWorks) {
  Rig rig;
  ASSERT_TRUE(rig.card) << rig.error;
  rig.fake.inputVolts[0] = 5.0003;
  rig.Sweep();
  EXPECT_TRUE(rig.card->InputsRead());
  rig.fake.readError = EIO;
  rig.fake.inputVolts[0] = 1;
  for (int tick = 0; tick < 3; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_EQ(rig.Sweep()[0], 8192) << "the last value read stands";
    EXPECT_FALSE(rig.card->InputsRead());
    // A write that works between failing reads must not pass for a recovery, or the fault and its
    // end would be told in turn on successive ticks.
    rig.Write(0, 2 + tick);
    EXPECT_NEAR(*rig.fake.OutputVolts(0), 2 + tick, 0.001) << "the writes still reach the board";
  }
  EXPECT_EQ(rig.notices, std::vector<std::string>{"Card /dev/comedi0: reading the inputs failed "
                                                  "(Input/output error); tried again every tick."});
  rig.fake.readError = 0;
  EXPECT_EQ(rig.Sweep()[0], 1639);
  EXPECT_TRUE(rig.card->InputsRead());
  // One more write and one more sweep show that the recovery is told a single time.
  rig.Write(0, 1);
  rig.Sweep();
  ASSERT_EQ(rig.notices.size(), 2u);
  EXPECT_EQ(rig.notices[1], kAnswersAgain);
}

TEST(ComediCard, WritesFailingWhileReadsWorkAreOneFaultUntilAWriteWorks) {
  Rig rig;
  ASSERT_TRUE(rig.card) << rig.error;
  // This puts 1 V on the output before the fault, so the check after the loop can tell that none
  // of the 2 V writes got through.
  rig.Write(0, 1);
  rig.fake.writeError = EIO;
  const struct {
    double volts;
    int counts;
  } ticks[] = {{5.0003, 8192}, {2.5003, 4097}, {1, 1639}};
  // The input changes on each tick, so a reading kept from the tick before would be noticed.
  for (const auto& tick : ticks) {
    SCOPED_TRACE(tick.volts);
    rig.fake.inputVolts[0] = tick.volts;
    EXPECT_EQ(rig.Sweep()[0], tick.counts) << "the inputs are read as ever";
    EXPECT_TRUE(rig.card->InputsRead());
    rig.Write(0, 2);
  }
  EXPECT_NEAR(*rig.fake.OutputVolts(0), 1, 0.001);
  EXPECT_EQ(rig.notices, std::vector<std::string>{"Card /dev/comedi0: writing the output failed "
                                                  "(Input/output error); tried again every tick."});
  rig.fake.writeError = 0;
  rig.Sweep();
  EXPECT_NEAR(*rig.fake.OutputVolts(0), 2, 0.001) << "the sweep writes what was asked for";
  // Another write after the recovery must not bring a third notice.
  rig.Write(0, 2);
  ASSERT_EQ(rig.notices.size(), 2u);
  EXPECT_EQ(rig.notices[1], kAnswersAgain);
}

TEST(ComediCard, ReadsAndWritesFailingRecoverOnceBothWorkInEitherOrder) {
  struct Case {
    const char* name;
    // Pointers to the fake's error members let one loop body run both orders of repair.
    int portio::FakeComedi::*first;  // mended a tick before the other
    int portio::FakeComedi::*second;
  } cases[] = {
      {"reads first", &FakeComedi::readError, &FakeComedi::writeError},
      {"writes first", &FakeComedi::writeError, &FakeComedi::readError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    ASSERT_TRUE(rig.card) << rig.error;
    rig.fake.readError = rig.fake.writeError = EIO;
    // A tick is a sweep and then a write, so both faults are met in the same tick and still give a
    // single notice.
    auto tick = [&rig](double volts) {
      rig.Sweep();
      rig.Write(0, volts);
    };
    tick(1);
    tick(2);
    rig.fake.*c.first = 0;
    tick(3);
    EXPECT_EQ(rig.notices.size(), 1u) << "one of the two still fails";
    rig.fake.*c.second = 0;
    tick(4);
    // The recovery may show on the tick before; this extra tick proves that it is not told twice,
    // and its 5 V is the value the output must end on.
    tick(5);
    EXPECT_TRUE(rig.card->InputsRead());
    EXPECT_NEAR(*rig.fake.OutputVolts(0), 5, 0.001);
    ASSERT_EQ(rig.notices.size(), 2u);
    EXPECT_EQ(rig.notices[1], kAnswersAgain);
  }
}

TEST(ComediCard, AnUnpluggedCardIsOpenedAgainOnceItIsBack) {
  Rig rig;
  ASSERT_TRUE(rig.card) << rig.error;
  rig.Write(0, 1);
  rig.fake.Unplug();
  rig.Write(0, 3);  // asked for while gone
  // The failed write has already told of the fault, so these two sweeps, which fail as well, must
  // add no notice. The notice checked below therefore names the write and not the read.
  rig.Sweep();
  rig.Sweep();
  EXPECT_FALSE(rig.card->InputsRead()) << "the device is not there to read";
  EXPECT_NEAR(*rig.fake.OutputVolts(0), 1, 0.001);
  ASSERT_EQ(rig.notices.size(), 1u);
  EXPECT_NE(rig.notices[0].find("writing the output failed (No such device)"), std::string::npos)
      << rig.notices[0];
  rig.fake.Plug();
  rig.fake.inputVolts[0] = 5.0003;
  // A single sweep after the return opens the device again, reads the new input and puts out the 3
  // V asked for in the meantime.
  EXPECT_EQ(rig.Sweep()[0], 8192);
  EXPECT_TRUE(rig.card->InputsRead());
  EXPECT_NEAR(*rig.fake.OutputVolts(0), 3, 0.001);
  EXPECT_EQ(rig.notices.size(), 2u);
}

TEST(ComediCard, BothOutputsAtZeroChannelZeroFirstAndABoardWithOneOutputSkipsChannelOne) {
  for (unsigned outputs : {2u, 1u}) {
    SCOPED_TRACE(outputs);
    FakeComedi::Board board;
    board.outputChannels = outputs;
    Rig rig(board);
    ASSERT_TRUE(rig.card) << rig.error;
    // A voltage other than 0 goes out first, so the zeros that follow are a real change of the
    // output.
    rig.Write(0, 4);
    rig.fake.writes.clear();
    rig.Write(0, 0);
    rig.Write(1, 0);
    // With one output the write to channel 1 is dropped: it leaves no entry in the list and, as
    // checked below, no notice. With two, the list keeps the order of the calls, so its index is
    // also the expected channel.
    ASSERT_EQ(rig.fake.writes.size(), outputs);
    for (unsigned channel = 0; channel < outputs; ++channel) {
      EXPECT_EQ(rig.fake.writes[channel].channel, channel);
      EXPECT_EQ(rig.fake.writes[channel].volts, 0);
    }
    EXPECT_TRUE(rig.notices.empty());
    // A recovery writes again the outputs the board has, and no other.
    rig.fake.readError = EIO;
    rig.Sweep();
    rig.fake.readError = 0;
    rig.fake.writes.clear();
    rig.Sweep();
    EXPECT_EQ(rig.fake.writes.size(), outputs);
  }
}

}  // namespace
