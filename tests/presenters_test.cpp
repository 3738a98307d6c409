// The presenters alone: facts of the logging state in, captions, colours and controls out.

#include <gtest/gtest.h>

#include <string_view>

#include "logging/Fields.h"
#include "logging/Logger.h"
#include "logging/Masterfile.h"
#include "windows/ComposerPresenter.h"
#include "windows/GraphPresenter.h"
#include "windows/LoggerPresenter.h"

namespace {

using logging::Field;

TEST(LoggerPresenter, EachFieldIsShownInItsControl) {
  struct Case {
    Field field;
    std::string_view control;
  };
  const Case cases[] = {
      {Field::StartDate, "Text1"},      {Field::StartTime, "Text2"},
      {Field::StartUnitValue, "Text3"}, {Field::StepTime, "Text4"},
      {Field::StepUnit, "Label44"},     {Field::StepsPerLogtime, "Text64"},
      {Field::Digits, "Text6"},         {Field::ManualOutput, "Text7"},
      {Field::Setpoint, "Text8"},       {Field::DaOffset, "Text9"},
      {Field::NextDate, "Text10"},      {Field::NextTime, "Text11"},
      {Field::NextUnitValue, "Text12"},
  };
  static_assert(std::size(cases) == logging::kFieldCount);
  for (const Case& c : cases) EXPECT_EQ(windows::FieldControl(c.field), c.control);
}

TEST(LoggerPresenter, LockedFieldsAreGreyOpenOnesWhite) {
  EXPECT_EQ(windows::LockColour(true), 0x00C0C0C0u);
  EXPECT_EQ(windows::LockColour(false), 0x00FFFFFFu);
}

TEST(LoggerPresenter, ModeLabels) {
  struct Case {
    logging::LoggerMode mode;
    windows::ModeLook look;
  };
  const Case cases[] = {
      {logging::LoggerMode::Listlog, {"Listlog Mode", 0x00FFFFC0}},
      {logging::LoggerMode::Manual, {"Manual Mode", 0x00C0FFFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(windows::LookOf(c.mode), c.look);
  EXPECT_EQ(windows::kLinkOnText, "On");
}

TEST(LoggerPresenter, OutputBackgrounds) {
  EXPECT_EQ(windows::OutputColour(logging::OutputState::AwaitingStart), 0x00FFC0C0u);  // lavender
  EXPECT_EQ(windows::OutputColour(logging::OutputState::Locked), 0x00C0C0C0u);
}

TEST(LoggerPresenter, ListBackgrounds) {
  EXPECT_EQ(windows::ListColour(logging::ListData::None), 0x00C0C0C0u);
  EXPECT_EQ(windows::ListColour(logging::ListData::Stepped), 0x00FFFFC0u);
  EXPECT_EQ(windows::ListColour(logging::ListData::Composed), 0x00C0FFFFu);
}

TEST(ComposerPresenter, ButtonCaptions) {
  struct Case {
    logging::ActivateAction action;
    std::string_view caption;
  };
  const Case cases[] = {
      {logging::ActivateAction::Initial, "Activate Initial "},
      {logging::ActivateAction::NewStarttime, "New Starttime"},
      {logging::ActivateAction::Hidden, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(windows::ActivateCaption(c.action), c.caption);
  EXPECT_EQ(windows::AddCaption(true), "Add to Master");
  EXPECT_EQ(windows::AddCaption(false), "");
}

TEST(GraphPresenter, SourceCaptions) {
  struct Case {
    windows::GraphSourceView view;
    std::string_view caption;
  };
  const Case cases[] = {
      {windows::GraphSourceView::Masterfile, "Masterfile"},
      {windows::GraphSourceView::ChosenLog, "AD(0) Loggdata"},
      {windows::GraphSourceView::PlottedLog, "ADC0.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(windows::SourceCaption(c.view), c.caption);
}

}  // namespace
