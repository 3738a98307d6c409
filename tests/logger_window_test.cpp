// The Masterfile composer, the logger and the value lists as the main window shows them.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "logging/EventSink.h"
#include "logging/LogTexts.h"
#include "support/ProgramFixture.h"
#include "tests/support/ProgramWindows.h"
#include "windows/LoggerPresenter.h"

using testsupport::LimitsForm;

namespace {

using testsupport::ProgramTest;

class LoggerWindowTest : public testsupport::ProgramTest {
 protected:
  LoggerWindowTest() {
    clock.Set({2027, 5, 20, 10, 0, 0});
    program.Start();
  }
  // Start 10:00:10, value 20, step 10 s, and a ramp to 30 at 10:01:50: eleven entries.
  void Compose() { ComposeRamp("10:00:10 AM", "20", "10", "10:01:50 AM", "30"); }
  std::string HelpOver(forms::Control& control) {
    control.MouseMove(1, 1);
    return w.Label48.Text();
  }
  windows::Tavlor1& w = program.MainForm();
};

TEST_F(LoggerWindowTest, StartLoggerNeedsComposedEntries) {
  w.FindMenu("Start_logger")->Click();
  EXPECT_FALSE(program.Global().loggerRunning);
  w.Get<forms::Label>("Label76").Click();  // the start entry only
  w.Label48.SetText("");
  w.FindMenu("Start_logger")->Click();
  EXPECT_FALSE(program.Global().loggerRunning);
  EXPECT_EQ(w.Label48.Text(), "");
  EXPECT_EQ(w.Get<forms::Label>("Label77").Text(), "");
}

TEST_F(LoggerWindowTest, ListsAndChannelLabelsExplainThemselves) {
  const std::string directory = logBase.Path() + "/tavlor1/logg";
  EXPECT_EQ(HelpOver(w.List1), "Dbl_Click left mouse_button to Show MasterAD_list .");
  EXPECT_EQ(HelpOver(w.List3), "Masterlog  list is empty.");
  EXPECT_EQ(HelpOver(*w.numberLabel[0]),
            "AD-Channel 0 is not logging.\nClick mousebutton to prepare loggfunction of this "
            "channel.");
  w.numberLabel[2]->Click();
  EXPECT_EQ(HelpOver(*w.numberLabel[0]), "AD-Channel 0  has prepared logging to file " + directory +
                                             "/adc0.log.\nLogger has not been started.");
  Compose();
  w.FindMenu("Start_logger")->Click();
  EXPECT_EQ(HelpOver(*w.numberLabel[1]),
            "AD-Channel 1 is logging to file " + directory +
                "/adcx.log. Use Explorer or Filemanager to copy this file to another directory.");
  EXPECT_EQ(HelpOver(w.List1),
            "MasterAD_list  is empty.\nUse funtion `Compose The Master Log` to make this list "
            "active.");
  Tick(12);
  EXPECT_EQ(w.List2.Count(), 1);
  EXPECT_EQ(HelpOver(w.List2),
            "Input_A/D_(0) list contains: 1 Step values\nDbl_Click mousebutton to syncronize "
            "lists.\nThe list will hold the last 1000 step values.");
}

TEST_F(LoggerWindowTest, DoubleClicksReloadAndFollowTheLists) {
  Compose();
  EXPECT_EQ(w.List1.Items(), (std::deque<std::string>{"20"}));
  w.Text7.SetText("2");
  w.List1.DoubleClick();  // stopped: the whole Masterfile, and the output at 0 V
  EXPECT_EQ(w.List1.Count(), 11);
  EXPECT_EQ(w.List1.Items().back(), "30");
  EXPECT_EQ(program.Output().daVolts[0], 0);

  w.FindMenu("Start_logger")->Click();
  EXPECT_EQ(w.List1.Count(), 0);  // emptied at the start
  EXPECT_EQ(w.Label48.Text(),
            "Interactive mode is now activated. MasterAD.log is the Main_control element.");
  Tick(60);
  ASSERT_EQ(w.List1.Count(), 6);  // steps at 10:00:11, :20, :30, :40, :50 and 10:01:00
  ASSERT_EQ(w.List2.Count(), 6);
  w.List1.SetListIndex(3);
  w.List1.DoubleClick();
  EXPECT_EQ(w.List2.ListIndex(), 3);
  w.List4.SetListIndex(1);
  w.List4.DoubleClick();
  EXPECT_EQ(w.List3.ListIndex(), 1);
}

TEST_F(LoggerWindowTest, ModeColoursAndTheStop) {
  Compose();
  Tick();
  EXPECT_EQ(w.Get<forms::TextBox>("Text1").BackColor(), 0x00FFFFFFu);  // composed, stopped
  EXPECT_EQ(w.Text4.BackColor(), 0x00C0C0C0u);
  w.FindMenu("Start_logger")->Click();
  Tick();
  EXPECT_EQ(w.Get<forms::TextBox>("Text1").BackColor(), 0x00C0C0C0u);
  EXPECT_EQ(w.Get<forms::TextBox>("Text10").BackColor(), 0x00FFFFFFu);
  EXPECT_EQ(w.Get<forms::Label>("Label77").BackColor(), 0x00FFFFC0u);
  EXPECT_EQ(w.Command3D1.Text(), "___");
  w.FindMenu("Stop_logger")->Click();
  EXPECT_EQ(w.Get<forms::Label>("Label77").Text(), "Manual Mode");
  EXPECT_EQ(w.Get<forms::Label>("Label139").BackColor(), 0x00C0FFFFu);
  EXPECT_EQ(w.Text8.BackColor(), 0x00FFFFFFu);
  Tick();
  EXPECT_EQ(w.Command3D1.Text(), "Exit");
}

// After a run the law is switched off by hand: then the operator sets the output, whatever the
// Masterfile list holds.
TEST_F(LoggerWindowTest, AfterARunTheOutputIsSetByHandOnceTheLinkIsOff) {
  Compose();
  w.FindMenu("Start_logger")->Click();
  Tick(30);
  ASSERT_GT(w.List1.Count(), 0);
  const double driven = program.Output().daVolts[0];
  EXPECT_GT(driven, 5);                         // a cold vessel: the law heats
  EXPECT_EQ(w.Text7.Text(), w.Label46.Text());  // locked, it shows the real output
  EXPECT_EQ(core::ReadNumber(w.Text7.Text()).value_or(0), std::floor(driven * 1e4) / 1e4);
  w.FindMenu("Stop_logger")->Click();
  while (w.Label54.Text() != "OFF") w.Label54.Click();
  Traffic();
  Enter("Text7", "0");
  EXPECT_EQ(program.Output().daVolts[0], 0);
  EXPECT_EQ(Traffic(), (std::vector<std::string>{"out 372 0", "out 373 0"}));
  Tick();
  EXPECT_EQ(w.Label46.Text(), "0");
  EXPECT_EQ(w.Text7.BackColor(), 0x00FFFFFFu);
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// While logging the steps in a log time are locked: the field shows the count in force, and
// the log time the tick computes from it stays a time.
TEST_F(LoggerWindowTest, WhileLoggingTheLockedStepsShowTheCountInForce) {
  Compose();
  w.FindMenu("Start_logger")->Click();
  Tick();
  Enter("Text64", "-99999999999999999999");
  EXPECT_EQ(w.Text64.Text(), "2");
  Tick();
  EXPECT_EQ(program.StateValue("LogTimeSeconds"), "20");
}

// What the program tells an outside observer: the logger's phase after each tick, and the log
// events written.
class PhaseRecorder : public logging::EventSink {
 public:
  void LogEventWritten(const logging::LogEventFacts& event) override {
    masterValues.push_back(event.masterValueText);
  }
  void TickDone(const logging::StationFacts& station, const logging::ChannelFacts&) override {
    phase = station.logger;
  }
  logging::LoggerPhase phase = logging::LoggerPhase::Stopped;
  std::vector<std::string> masterValues;
};

class LogFailureTest : public LoggerWindowTest {
 protected:
  LogFailureTest() {
    program.ReportTo(&observer);
    // An empty directory in adc0.log's place: every event fails to open it.
    std::filesystem::create_directories(Directory() + "/adc0.log");
    Compose();
    w.FindMenu("Start_logger")->Click();
    Tick(12);  // the first step, 10:00:11, logs
  }
  ~LogFailureTest() override { program.ReportTo(nullptr); }
  std::string Directory() const { return logBase.Path() + "/tavlor1/logg"; }
  const std::string failure = "Cannot open " + Directory() + "/adc0.log: Is a directory";
  forms::Label& modeLabel = w.Get<forms::Label>("Label77");
  PhaseRecorder observer;
};

// With no event written, the failure follows every later text of the help line, the backup
// reminder too, colours the mode label and is published; an alarm's look wins over it.
TEST_F(LogFailureTest, AFailureStaysSaidWhileNoEventIsWritten) {
  EXPECT_EQ(w.Label48.Text(), failure);
  EXPECT_EQ(modeLabel.Text(), "Listlog Mode");
  EXPECT_EQ(modeLabel.BackColor(), windows::kLogFailureColour);
  EXPECT_EQ(observer.phase, logging::LoggerPhase::Failing);
  EXPECT_EQ(HelpOver(w.List3), "Masterlog  list is empty.\n" + failure);
  Tick(110);  // past the eleventh entry
  EXPECT_EQ(w.Label48.Text(), logging::BackupReminderText(Directory()) + "\n" + failure);
  EXPECT_EQ(observer.phase, logging::LoggerPhase::Failing);
  EXPECT_TRUE(observer.masterValues.empty());
  EXPECT_EQ(w.List3.Count(), 0);
  EXPECT_EQ(Contents(Directory() + "/masterlg.log"), "");

  card.SetFixedCount(0, 9000);
  LimitsForm(program).Text1.SetText("100");
  Tick();
  EXPECT_EQ(modeLabel.Text(), "ALARM");
  EXPECT_EQ(modeLabel.BackColor(), windows::color::kRed);
  const std::string help = w.Label48.Text();
  EXPECT_TRUE(help.starts_with("High limit 100 reached")) << help;
  EXPECT_TRUE(help.ends_with("\n" + failure)) << help;
  // Stopping the logger mends nothing: the failure stays said.
  w.FindMenu("Stop_logger")->Click();
  EXPECT_TRUE(HelpOver(w.List1).ends_with("\n" + failure));
}

TEST_F(LogFailureTest, AnEventWrittenWholeAgainClearsTheFailure) {
  std::filesystem::remove(Directory() + "/adc0.log");
  Tick(20);  // 10:00:31 logs
  EXPECT_EQ(w.Label48.Text(), "The log files are written again.");
  EXPECT_EQ(modeLabel.BackColor(), windows::color::kPaleCyan);
  EXPECT_EQ(observer.phase, logging::LoggerPhase::Logging);
  EXPECT_EQ(observer.masterValues, (std::vector<std::string>{"22"}));
  EXPECT_EQ(w.List3.Items(), (std::deque<std::string>{"22"}));
  EXPECT_EQ(Contents(Directory() + "/mastlg.log"), "22\r\n");
  EXPECT_EQ(HelpOver(w.List4).find(failure), std::string::npos);
}

class SecondMasterfileTest : public LoggerWindowTest {
 protected:
  // The run of the first Masterfile to its end, then a new start time whose start the
  // logger, started and stopped again, never reaches: the list is empty, so the next
  // "Activate Initial " starts a new Masterfile over the finished run's files.
  void FinishARunAndEmptyTheList() {
    Compose();
    w.FindMenu("Start_logger")->Click();
    Tick(130);  // past the eleventh entry
    EXPECT_GE(program.Logs().state.stepNumber, 12);
    w.FindMenu("Stop_logger")->Click();
    Enter("Text2", "11:00:00 AM");
    w.Get<forms::Label>("Label76").Click();  // "New Starttime"
    EXPECT_EQ(program.Logs().state.stepNumber, 1);
    w.FindMenu("Start_logger")->Click();
    w.FindMenu("Stop_logger")->Click();
    ASSERT_TRUE(w.List1.Items().empty());
    dialogs.TakeShown();
  }
  std::string Directory() const { return logBase.Path() + "/tavlor1/logg"; }
};

TEST_F(SecondMasterfileTest, NoKeepsEverythingAsItWas) {
  FinishARunAndEmptyTheList();
  const std::string master = Contents(Directory() + "/MasterAD.log");
  dialogs.QueueAnswer("No");
  w.Get<forms::Label>("Label76").Click();
  std::vector<std::string> shown = dialogs.TakeShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "question: The log directory " + Directory() +
                          " holds 4 log files of an earlier run (29 lines).\nMove them to " +
                          logBase.Path() + "/tavlor1/archive and start a new Masterfile?");
  EXPECT_EQ(Contents(Directory() + "/MasterAD.log"), master);
  EXPECT_EQ(program.Global().masterStepCount, 11);
  EXPECT_TRUE(w.List1.Items().empty());
}

TEST_F(SecondMasterfileTest, YesArchivesTheRunAndTheNewScheduleIsFollowedFromItsStart) {
  FinishARunAndEmptyTheList();
  forms::TextBox& startValue = w.Get<forms::TextBox>("Text3");
  Enter("Text3", "50");  // the new Masterfile's own start value
  EXPECT_EQ(startValue.Text(), "50");
  Tick();
  EXPECT_EQ(startValue.BackColor(), 0x00FFFFFFu);
  clock.Set({2027, 5, 20, 10, 5, 0});
  Enter("Text2", "10:05:10 AM");
  dialogs.QueueAnswer("Yes");
  w.Get<forms::Label>("Label76").Click();
  EXPECT_EQ(dialogs.TakeShown().size(), 1u);
  const std::string folder = logBase.Path() + "/tavlor1/archive/2027-05-20 10-05-00";
  EXPECT_EQ(w.Label48.Text(), "The earlier run's log files are in " + folder + ".");
  EXPECT_EQ(Contents(folder + "/MasterAD.log").substr(0, 10), " 20 \r\n21\r\n");
  EXPECT_EQ(Contents(Directory() + "/MasterAD.log"), " 50 \r\n");
  EXPECT_FALSE(std::filesystem::exists(Directory() + "/adc0.log"));

  // A ramp to 60 at 10:06:50, and a logger that takes its entry 1 first.
  Enter("Text11", "10:06:50 AM");
  w.Get<forms::TextBox>("Text12").SetText("60");
  w.Get<forms::Label>("Label62").Click();
  EXPECT_EQ(program.Global().masterStepCount, 11);
  w.FindMenu("Start_logger")->Click();
  Tick(12);
  EXPECT_EQ(w.List1.Items(), (std::deque<std::string>{"50"}));
  EXPECT_EQ(w.Text8.Text(), "50");
}

// A log event that a crash cut short between its files is taken back at the next start.
TEST_F(ProgramTest, StartUpTakesBackALogEventThatACrashCutShort) {
  const std::string directory = logBase.Path() + "/tavlor1/logg";
  std::filesystem::create_directories(directory);
  std::ofstream(directory + "/masterlg.log", std::ios::binary)
      << "5/20/27 10:00:11 AM\r\n5/20/27 10:00:31 AM\r\n";
  std::ofstream(directory + "/mastlg.log", std::ios::binary) << "20\r\n22\r\n";
  std::ofstream(directory + "/adc0.log", std::ios::binary) << "40.625\r\n";
  program.Start();
  EXPECT_EQ(program.MainForm().Label48.Text(),
            logging::TakenBackText({directory + "/masterlg.log", directory + "/mastlg.log"}));
  EXPECT_EQ(Contents(directory + "/masterlg.log"), "5/20/27 10:00:11 AM\r\n");
  EXPECT_EQ(Contents(directory + "/mastlg.log"), "20\r\n");
  EXPECT_EQ(Contents(directory + "/adc0.log"), "40.625\r\n");
}

TEST_F(ProgramTest, StartUpSaysWhenTheLogDirectoryCannotBeMade) {
  std::ofstream(logBase.Path() + "/tavlor1") << "a file where the directory belongs\n";
  program.Start();
  const std::string help = program.MainForm().Label48.Text();
  EXPECT_NE(help.find(logBase.Path() + "/tavlor1"), std::string::npos) << help;
  EXPECT_TRUE(program.MainForm().Visible());  // the program runs on without its files
}

}  // namespace
