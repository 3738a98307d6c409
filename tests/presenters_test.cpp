// The presenters alone: facts of the logging state in, captions, colours and controls out.

#include <gtest/gtest.h>

#include <string_view>

#include "logging/Fields.h"
#include "logging/Logger.h"
#include "logging/Masterfile.h"
#include "windows/ComposerPresenter.h"
#include "windows/GraphPresenter.h"
#include "windows/HelpLine.h"
#include "windows/LoggerHelpTexts.h"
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
  // Ties the table to the number of fields: a field added to the enum with its count stops the
  // build until it has a row here.
  static_assert(std::size(cases) == logging::kFieldCount);
  for (const Case& c : cases) EXPECT_EQ(windows::FieldControl(c.field), c.control);
}

TEST(LoggerPresenter, LockedFieldsAreGreyOpenOnesWhite) {
  // Grey and white have equal colour bytes, 0xC0 and 0xFF, so they read the same in either byte
  // order.
  EXPECT_EQ(windows::LockColour(true), 0x00C0C0C0u);
  EXPECT_EQ(windows::LockColour(false), 0x00FFFFFFu);
}

TEST(LoggerPresenter, ModeLabels) {
  struct Case {
    logging::LoggerMode mode;
    windows::ModeLook look;
  };
  // Caption and colour are compared as one ModeLook, so a mode cannot get the text of one and the
  // colour of the other.
  const Case cases[] = {
      {logging::LoggerMode::Listlog, {"Listlog Mode", 0x00FFFFC0}},
      {logging::LoggerMode::Manual, {"Manual Mode", 0x00C0FFFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(windows::LookOf(c.mode), c.look);
  EXPECT_EQ(windows::kLinkOnText, "On");
}

TEST(LoggerPresenter, OutputBackgrounds) {
  // The colours have blue in the highest of the three bytes and red in the lowest: 0x00FFC0C0 is
  // full blue with paler green and red. Read as red, green, blue it would be pink.
  EXPECT_EQ(windows::OutputColour(logging::OutputState::AwaitingStart), 0x00FFC0C0u);  // lavender
  EXPECT_EQ(windows::OutputColour(logging::OutputState::Locked), 0x00C0C0C0u);
}

TEST(LoggerPresenter, ListBackgrounds) {
  EXPECT_EQ(windows::ListColour(logging::ListData::None), 0x00C0C0C0u);
  // Stepped data has the same colour as the Listlog mode label and composed data that of the
  // Manual label; a change to one should consider the other.
  EXPECT_EQ(windows::ListColour(logging::ListData::Stepped), 0x00FFFFC0u);
  EXPECT_EQ(windows::ListColour(logging::ListData::Composed), 0x00C0FFFFu);
}

// Each standing text is set and cleared on its own and follows every later text, the alarm
// before the log failure; a text that already says one is not followed by it again.
TEST(HelpLine, StandingTextsFollowInAFixedOrder) {
  using Standing = windows::HelpLine::Standing;
  // The help line writes into a label it does not own, so the label is declared first and outlives
  // it.
  forms::Label label("Label48");
  windows::HelpLine help(label);
  // With nothing shown yet, the standing text is alone on the label, without an empty line before
  // it.
  help.SetStanding(Standing::LogFailure, "Cannot write adc0.log");
  EXPECT_EQ(label.Text(), "Cannot write adc0.log");
  // Show replaces only the passing text; the standing one is added again after it.
  help.Show("Main Logger is activated.");
  EXPECT_EQ(label.Text(), "Main Logger is activated.\nCannot write adc0.log");
  // The alarm is set after the log failure yet comes before it: the place depends on the kind, not
  // on the order of the calls. The label changes at once, without another Show.
  help.SetStanding(Standing::Alarm, "High limit reached");
  EXPECT_EQ(label.Text(), "Main Logger is activated.\nHigh limit reached\nCannot write adc0.log");
  // The shown text equals the alarm, so the alarm is not added a second time, while the log
  // failure still is.
  help.Show("High limit reached");
  EXPECT_EQ(label.Text(), "High limit reached\nCannot write adc0.log");
  // An empty text clears one standing kind and leaves the other in place.
  help.SetStanding(Standing::Alarm, "");
  help.Show("Acknowledged.");
  EXPECT_EQ(label.Text(), "Acknowledged.\nCannot write adc0.log");
  // Clearing also redraws the label, which needs the passing text kept apart: "Acknowledged."
  // stays without being shown anew.
  help.SetStanding(Standing::LogFailure, "");
  EXPECT_EQ(label.Text(), "Acknowledged.");
}

TEST(ComposerPresenter, ButtonCaptions) {
  struct Case {
    logging::ActivateAction action;
    std::string_view caption;
  };
  // The captions are compared to the last character, including the space after "Initial". An empty
  // caption goes with the hidden action.
  const Case cases[] = {
      {logging::ActivateAction::Initial, "Activate Initial "},
      {logging::ActivateAction::NewStarttime, "New Starttime"},
      {logging::ActivateAction::Hidden, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(windows::ActivateCaption(c.action), c.caption);
  EXPECT_EQ(windows::AddCaption(true), "Add to Master");
  EXPECT_EQ(windows::AddCaption(false), "");
}

// The question names every file with data: the log files with their lines, the others too.
TEST(ComposerPresenter, TheQuestionBeforeANewMasterfile) {
  struct Case {
    logging::FinishedRun run;
    std::string holds;
  };
  // Seven names against a limit of five in the question: the first five are listed and 7 - 5 = 2
  // are counted as "2 more".
  const std::vector<std::string> seven = {"a", "b", "c", "d", "e", "f", "g"};
  // A run holds its log file names, the number of lines, the number of unreadable files and the
  // other files' names. The rows cover singular and plural, the remark on unreadable files that
  // appears only when there are some, and the missing line count when there is no log file.
  const Case cases[] = {
      {{{"MasterAD.log", "adc0.log"}, 29, 0, {}}, "2 log files of an earlier run (29 lines)"},
      {{{"adc0.log"}, 1, 0, {"notes.txt"}},
       "1 log file of an earlier run (1 line) and 1 other file (notes.txt)"},
      {{{"MasterAD.log", "adc0.log"}, 3, 1, {"b.txt", "a.log"}},
       "2 log files of an earlier run (3 lines; 1 could not be read) and 2 other files (b.txt, "
       "a.log)"},
      {{{}, 0, 0, {"notes.txt"}}, "no log file of an earlier run and 1 other file (notes.txt)"},
      {{{}, 0, 0, seven},
       "no log file of an earlier run and 7 other files (a, b, c, d, e and 2 more)"},
  };
  // The sentence around the varying part is the same for each row, so the table holds just that
  // part and both directories are put in here.
  for (const Case& c : cases)
    EXPECT_EQ(windows::FinishedRunQuestion(c.run, "/h/tavlor1/logg", "/h/tavlor1/archive"),
              "The log directory /h/tavlor1/logg holds " + c.holds +
                  ".\nMove them to /h/tavlor1/archive and start a new Masterfile?");
}

// Success names the folder; a failure never claims one and says where each file is now.
TEST(ComposerPresenter, TheHelpLineAfterAnArchive) {
  using Kind = logging::ActivateResult::Kind;
  // Builds a result from its parts so that a row shows what was moved, what stayed and the error
  // text, if there is one.
  auto result = [](Kind kind, std::string folder, std::vector<std::string> moved,
                   std::vector<std::string> stayed, std::optional<std::string> help) {
    logging::ActivateResult r;
    r.kind = kind;
    r.archiveFolder = std::move(folder);
    r.archived = std::move(moved);
    r.notArchived = std::move(stayed);
    r.helpText = std::move(help);
    return r;
  };
  const std::string failure = "Cannot move /d/adc0.log: Input/output error";
  struct Case {
    logging::ActivateResult result;
    std::string help;
  };
  // The second row is a move that broke off halfway: the error comes first, then the files in the
  // archive and those still in the log directory. In the third nothing was moved and there is no
  // folder to name. A new start time archives nothing, so its help is empty.
  const Case cases[] = {
      {result(Kind::NewMasterfile, "/a/1", {"MasterAD.log"}, {}, {}),
       "The earlier run's log files are in /a/1."},
      {result(Kind::Failed, "/a/1", {"MasterAD.log"}, {"adc0.log", "notes.txt"}, failure),
       failure + "\nMoved to /a/1: MasterAD.log; still in /d: adc0.log, notes.txt."},
      {result(Kind::Failed, "", {}, {"adc0.log"}, failure),
       failure + "\nNothing was moved; still in /d: adc0.log."},
      {result(Kind::NewStarttime, "", {}, {}, {}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(windows::ActivateHelp(c.result, "/d"), c.help);
}

TEST(GraphPresenter, SourceCaptions) {
  struct Case {
    windows::GraphSourceView view;
    std::string_view caption;
  };
  // The captions are fixed texts chosen by the view alone; no file name or channel is passed in.
  const Case cases[] = {
      {windows::GraphSourceView::Masterfile, "Masterfile"},
      {windows::GraphSourceView::ChosenLog, "AD(0) Loggdata"},
      {windows::GraphSourceView::PlottedLog, "ADC0.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(windows::SourceCaption(c.view), c.caption);
}

TEST(ChannelLabelHelp, TextsByChannelAndState) {
  // The log directory is passed without a closing slash; the presenter puts one before the file
  // name.
  const std::string dir = "/d";
  struct Case {
    int channel;
    bool chosen, running;
    std::string text;
  };
  // The texts differ by channel in wording, spacing and full stops, so they are written out whole
  // instead of being built from a pattern. Channel 0 names adc0.log, channels 3 and 4 adcx.log. A
  // channel not chosen is "not logging" whether the logger runs, as for 2, or not, as for 5.
  const Case cases[] = {
      {0, true, true,
       "AD-Channel 0 is logging to file /d/adc0.log. Use Explorer or Filemanager to copy this file "
       "to another directory."},
      {0, true, false,
       "AD-Channel 0  has prepared logging to file /d/adc0.log.\nLogger has not been started."},
      {0, false, false,
       "AD-Channel 0 is not logging.\nClick mousebutton to prepare loggfunction of this channel."},
      {2, false, true,
       "AD-Channel 2 is not logging\nClick mousebutton to prepare loggfunction of this channel."},
      {3, true, true,
       "AD-Channel 3 is logging to file /d/adcx.log. Use Explorer or Filemanager to copy this file "
       "to another directory."},
      {4, true, false,
       "AD-Channel 4 has prepared logging to file /d/adcx.log.\nLogger has not been started."},
      {5, false, false,
       "AD-Channel 5 is not logging \nClick mousebutton to prepare loggfunction of this channel."},
      {12, false, false,
       "AD_Channel 12 is not logging.\nClick mousebutton to prepare loggfunction of this channel."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(windows::ChannelLabelHelp(c.channel, c.chosen, c.running, dir), c.text) << c.channel;
}

TEST(ValueListHelp, CountsAndEmptyLists) {
  // List 1 with entries gets only the hint to double-click; unlike the other lists, it does not
  // state its count.
  EXPECT_EQ(windows::ValueListHelp(1, 5, false),
            "Dbl_Click left mouse_button to Show MasterAD_list .");
  // An empty list gets a text of its own rather than a count of 0, and for list 1 it also tells
  // how to fill the list.
  EXPECT_EQ(windows::ValueListHelp(1, 0, true),
            "MasterAD_list  is empty.\nUse funtion `Compose The Master Log` to make this list "
            "active.");
  // The count is not cut at the list's size: 1001 values are reported although the list holds the
  // last 1000.
  EXPECT_EQ(windows::ValueListHelp(3, 1001, true),
            "Masterlog List contains: 1001 Logged values\nDbl_Click mousebutton to syncronize "
            "lists.\nThe list will hold the last 1000 logged values.");
  EXPECT_EQ(windows::ValueListHelp(4, 0, true), "Log_A/D_0  list is empty.");
  // List 2 counts step values, where lists 3 and 4 speak of logged values.
  EXPECT_EQ(windows::ValueListHelp(2, 7, false),
            "Input_A/D_(0) list contains: 7 Step values\nDbl_Click mousebutton to syncronize "
            "lists.\nThe list will hold the last 1000 step values.");
  // With entries, the text of list 4 begins with a space that its empty text above does not have;
  // the comparison is exact.
  EXPECT_EQ(windows::ValueListHelp(4, 2, true),
            " Log_A/D_0 List contains: 2 Logged values\nDbl_Click mousebutton to syncronize "
            "lists.\nThe list will hold the last 1000 logged values.");
}

}  // namespace
