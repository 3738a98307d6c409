// The main window's channel grid: the counts shown in volts and units, the channel fields and
// their refusals, the locks while logging, the log channel's choice and the digit window.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "core/ChannelCount.h"
#include "tests/support/MainWindowFixture.h"

namespace {

using testsupport::CardForm;
using testsupport::DigitForm;
using testsupport::MainWindowTest;
using testsupport::ScalesForm;
using testsupport::TwelveBitTest;

TEST_F(TwelveBitTest, ChannelZeroShowsDegreesFromItsCount) {
  card.SetFixedCount(0, 2048);
  card.SetFixedCount(1, 4095);
  Tick();
  EXPECT_EQ(w.voltsLabel[0]->Text(), "5");
  EXPECT_EQ(w.unitLabel[0]->Text(), "243.75");
  EXPECT_EQ(w.voltsLabel[1]->Text(), "9.99755");
  EXPECT_EQ(w.unitLabel[1]->Text(), "9.9975");
  card.SetFixedCount(0, 819);
  Tick();
  EXPECT_EQ(w.unitLabel[0]->Text(), "0");
  EXPECT_TRUE(program.Channels().channels[0].unitText.IsZeroNumber());
}

TEST_F(MainWindowTest, FirstTickAfterACardChangeConvertsWithTheNewType) {
  CardForm(program).Label2.Click();  // S8: the 14-bit card answers it with all ones
  EXPECT_EQ(program.Channels().channels[0].rawCount, 255);
  Tick();
  // 255 / 25.6, not 255 / 1638.4 from the last 14-bit output write.
  EXPECT_EQ(w.voltsLabel[0]->Text(), "9.96093");
  EXPECT_EQ(program.StateValue("CountsPerVolt"), "25.6");

  for (int click = 0; click < 2; ++click) CardForm(program).Label2.Click();  // 12, then S12
  Tick();
  card.SetFixedCountAll(16383);
  CardForm(program).Label2.Click();  // back to the card's own S14
  Tick();
  EXPECT_EQ(w.voltsLabel[0]->Text(), "9.99938");  // not 16383 / 409.6 = 39.99755
}

TEST_F(MainWindowTest, ChannelFieldsTakeNumbersAndPutBackTheRest) {
  struct Case {
    forms::TextBox* field;
    const char* typed;
    bool leave;  // checked on leaving, else on every edit
    const char* shown;
    double channels::Channel::*setting;
    int channel;
    double stored;
  } cases[] = {
      {w.offsetField[0], "10", true, "10", &channels::Channel::unitOffset, 0, 10},
      {w.reductionField[0], "abc", true, "2", &channels::Channel::rangeReduction, 0, 2},
      {w.multiplicatorField[0], "0", true, "81.25", &channels::Channel::scaleMultiplicator, 0,
       81.25},
      {w.multiplicatorField[3], "0", true, "0", &channels::Channel::scaleMultiplicator, 3, 0},
      {w.multiplicatorField[4], "-2", true, "-2", &channels::Channel::scaleMultiplicator, 4, -2},
      {w.reductionField[7], " 12 ", true, " 12 ", &channels::Channel::rangeReduction, 7, 12},
      {w.reductionField[11], "-", false, "0", &channels::Channel::rangeReduction, 11, 0},
      {w.multiplicatorField[10], ".", false, "1", &channels::Channel::scaleMultiplicator, 10, 1},
      {w.multiplicatorField[15], "2.5", false, "2.5", &channels::Channel::scaleMultiplicator, 15,
       2.5},
  };
  for (const Case& c : cases) {
    c.field->SetText(c.typed);
    if (c.leave) c.field->Leave();
    EXPECT_EQ(c.field->Text(), c.shown) << c.field->Name();
    EXPECT_EQ(program.Channels().channels[c.channel].*c.setting, c.stored) << c.field->Name();
  }
  // Channel 0's changes reach the scale window.
  EXPECT_EQ(ScalesForm(program).Text4.Text(), "10");
  EXPECT_EQ(ScalesForm(program).Text3.Text(), "660");
  w.reductionField[0]->SetText("1");
  w.reductionField[0]->Leave();
  EXPECT_EQ(ScalesForm(program).Text2.Text(), "1");
  EXPECT_EQ(ScalesForm(program).Text3.Text(), "741.25");
  // A field checked on leaving does nothing while typed into.
  w.offsetField[5]->SetText("x");
  EXPECT_EQ(w.offsetField[5]->Text(), "x");
}

TEST_F(MainWindowTest, OnlyChannelElevensReductionAndFourMultiplicatorsAreTakenOnEveryEdit) {
  using channels::Channel;
  for (int i = 0; i < core::kChannelCount; ++i) {
    const struct {
      forms::TextBox* field;
      double Channel::*setting;
      bool everyEdit;
    } fields[] = {
        {w.offsetField[i], &Channel::unitOffset, false},
        {w.reductionField[i], &Channel::rangeReduction, i == 11},
        {w.multiplicatorField[i], &Channel::scaleMultiplicator,
         i == 10 || i == 12 || i == 14 || i == 15},
    };
    for (const auto& f : fields) {
      const double before = program.Channels().channels[i].*f.setting;
      f.field->SetText("7");
      EXPECT_EQ(program.Channels().channels[i].*f.setting, f.everyEdit ? 7 : before)
          << f.field->Name();
    }
  }
}

TEST_F(MainWindowTest, ScaleEntriesThatOverflowAreRefused) {
  // Each setting alone is a double; together they give no finite unit value at 10 V.
  w.multiplicatorField[2]->SetText("1e307");
  w.multiplicatorField[2]->Leave();
  ASSERT_EQ(program.Channels().channels[2].scaleMultiplicator, 1e307);
  w.reductionField[2]->SetText("-1e308");
  w.reductionField[2]->Leave();
  EXPECT_EQ(w.reductionField[2]->Text(), "0");
  EXPECT_EQ(program.Channels().channels[2].rangeReduction, 0);
  w.offsetField[2]->SetText("1.7e308");
  w.offsetField[2]->Leave();
  EXPECT_EQ(program.Channels().channels[2].unitOffset, 0);

  w.reductionField[0]->SetText("-1e307");
  w.reductionField[0]->Leave();
  EXPECT_EQ(w.reductionField[0]->Text(), "2");
  EXPECT_EQ(ScalesForm(program).Text3.Text(), "650");
  card.SetFixedCountAll(16383);
  Tick();
  EXPECT_TRUE(std::isfinite(program.Channels().channels[2].unitValue));
  EXPECT_EQ(w.unitLabel[2]->Text(), "999938");  // 9.99938e307, cut to six characters
}

TEST_F(MainWindowTest, ChannelZeroIsLockedWhileLogging) {
  StartLogger();
  w.reductionField[0]->SetText("4");
  w.reductionField[0]->Leave();
  EXPECT_EQ(w.reductionField[0]->Text(), "2");
  EXPECT_EQ(w.reductionField[0]->BackColor(), 0x00C0C0C0);
  EXPECT_EQ(program.Channels().channels[0].rangeReduction, 2);
  w.reductionField[1]->SetText("4");
  w.reductionField[1]->Leave();
  EXPECT_EQ(program.Channels().channels[1].rangeReduction, 4);
  StopLogger();
  w.reductionField[0]->SetText("3");
  w.reductionField[0]->Leave();
  EXPECT_EQ(w.reductionField[0]->BackColor(), 0x00FFFFFF);
  EXPECT_EQ(program.Channels().channels[0].rangeReduction, 3);
}

TEST_F(MainWindowTest, LogChannelChoiceColoursTheLabels) {
  w.numberLabel[5]->Click();
  for (int i = 0; i < core::kChannelCount; ++i) {
    EXPECT_EQ(w.numberLabel[i]->BackColor(), i <= 5 ? 0x0080FF80u : 0x0080FFFFu) << i;
    EXPECT_EQ(w.unitLabel[i]->BackColor(), i <= 5 ? 0x0080FFFFu : 0x00C0C0C0u) << i;
  }
  w.numberLabel[0]->Click();
  EXPECT_EQ(program.Channels().logFlag[0], 0);
  EXPECT_EQ(w.numberLabel[0]->BackColor(), 0x0080FFFFu);
  EXPECT_EQ(w.unitLabel[0]->BackColor(), 0x00C0C0C0u);
  StartLogger();
  w.numberLabel[3]->Click();
  EXPECT_EQ(program.Channels().logFlag[3], 0);
}

TEST_F(TwelveBitTest, DigitWindowFollowsTheChosenChannel) {
  for (auto [field, text] : {std::pair{w.multiplicatorField[3], "5"}, {w.reductionField[3], "1"}}) {
    field->SetText(text);
    field->Leave();
  }
  card.SetFixedCount(3, 1229);  // 3.00048828125 V: 10.0024...
  w.unitLabel[3]->Click();
  EXPECT_TRUE(DigitForm(program).Visible());
  EXPECT_EQ(DigitForm(program).Caption(), "   A / D  Input ADchannel  3");
  EXPECT_EQ(DigitForm(program).Text1.Text(), "ad. ch 3");
  Tick();
  EXPECT_EQ(DigitForm(program).Text1.Text(), "10.002");
  card.SetFixedCount(3, 100);
  Tick();
  EXPECT_EQ(w.unitLabel[3]->Text(), "0");
  EXPECT_EQ(DigitForm(program).Text1.Text(), "10.002");  // the value, not the label
  // Channel 0 shows its unit text.
  w.unitLabel[0]->Click();
  card.SetFixedCount(0, 2048);
  Tick();
  EXPECT_EQ(DigitForm(program).Text1.Text(), "243.75");
  card.SetFixedCount(0, 100);
  Tick();
  EXPECT_EQ(DigitForm(program).Text1.Text(), "0");
  // The DA value.
  w.Label46.Click();
  EXPECT_EQ(DigitForm(program).Caption(), "   D / A  Output DAchannel( 0 ).");
  EXPECT_EQ(DigitForm(program).Text1.Text(), "da. ch 0");
  w.Text6.SetText("3");
  w.Text7.SetText("5.5555");
  EXPECT_EQ(DigitForm(program).Text1.Text(), "5.5");
}

TEST_F(TwelveBitTest, DigitWindowShowsTheUnitTextOfChannelsZeroAndNineToTwelveOnly) {
  // Below its range a channel's label shows 0 and keeps its last value: the window shows one of
  // the two.
  for (int i = 0; i < core::kChannelCount; ++i) {
    card.SetFixedCountAll(2048);
    w.unitLabel[i]->Click();
    Tick();
    const std::string value = DigitForm(program).Text1.Text();
    card.SetFixedCountAll(0);
    Tick();
    const bool showsUnitText = i == 0 || (i >= 9 && i <= 12);
    EXPECT_EQ(DigitForm(program).Text1.Text(), showsUnitText ? "0" : value) << i;
    EXPECT_NE(value, "0") << i;
  }
}

}  // namespace
