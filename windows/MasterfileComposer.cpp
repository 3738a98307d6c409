/*
 * Connects the main window's Masterfile fields and its two action labels to logging::Masterfile. A
 * field's text goes through Enter to the rule for that field, and the result says what to recolour
 * or rewrite. The action labels run a step on the Masterfile and then show its last point and
 * captions again. The dates, times and captions shown come from the Masterfile, so this class
 * holds no copy of them.
 */
#include "windows/MasterfileComposer.h"

#include "core/TimeText.h"
#include "windows/ComposerPresenter.h"
#include "windows/LoggerPresenter.h"

namespace windows {

MasterfileComposer::MasterfileComposer(Tavlor1& window, logging::Masterfile& masterfile,
                                       core::Clock& clock, forms::Dialogs& dialogs, HelpLine& help)
    : window_(window), masterfile_(masterfile), clock_(clock), dialogs_(dialogs), help_(help) {
  forms::TextBox& startDate = window_.Get<forms::TextBox>("Text1");
  forms::TextBox& startTime = window_.Get<forms::TextBox>("Text2");
  forms::TextBox& startValue = window_.Get<forms::TextBox>("Text3");
  forms::TextBox& nextDate = window_.Get<forms::TextBox>("Text10");
  forms::TextBox& nextTime = window_.Get<forms::TextBox>("Text11");
  forms::TextBox& nextValue = window_.Get<forms::TextBox>("Text12");
  using logging::ComposerField;
  // Pairs a control with the rule for its text, so one loop can connect the five fields that are
  // checked on leaving.
  struct Entry {
    forms::TextBox* field;
    ComposerField which;
  };
  for (const Entry entry :
       {Entry{&startDate, ComposerField::StartDate}, Entry{&startTime, ComposerField::StartTime},
        Entry{&startValue, ComposerField::StartUnitValue},
        Entry{&nextDate, ComposerField::NextDate}, Entry{&nextTime, ComposerField::NextTime}}) {
    // The entry is captured by value because the loop variable is gone when the handler runs; the
    // pointer in it leads to the window's own control.
    connections_.push_back(
        entry.field->onLeave.Connect([this, entry] { Enter(*entry.field, entry.which); }));
  }
  // Taken after every edit; a rewritten text runs the rule again and settles.
  connections_.push_back(nextValue.onChange.Connect(
      [this, &nextValue] { Enter(nextValue, ComposerField::NextUnitValue); }));
  connections_.push_back(
      window_.Get<forms::Label>("Label76").ConnectAction([this] { ActivateInitial(); }));
  connections_.push_back(
      window_.Get<forms::Label>("Label62").ConnectAction([this] { AddToMaster(); }));
}

// The rule judges the text against the present time, and each part of its result is optional: an
// absent part leaves the control as it is. The field's own text is written last, so if the field
// is Text10 and its date was also reset, the text from the rule is the one that stays.
void MasterfileComposer::Enter(forms::TextBox& field, logging::ComposerField which) {
  channels::FieldResult result =
      logging::EnterComposerField(masterfile_, which, field.Text(), clock_.Now());
  if (result.locked) field.SetBackColor(LockColour(*result.locked));
  if (result.nextDateReset)
    window_.Get<forms::TextBox>("Text10").SetText(core::DateText(masterfile_.nextDate));
  if (result.show) field.SetText(*result.show);
}

void MasterfileComposer::StartFields() {
  window_.Get<forms::TextBox>("Text1").SetText(core::DateText(masterfile_.startDate));
  window_.Get<forms::TextBox>("Text2").SetText(core::TimeOfDayText(masterfile_.startTime));
}

// Text12 is checked on change rather than on leaving, so writing "0" can also run its rule and set
// the Masterfile's next value.
void MasterfileComposer::StartNextPoint() {
  window_.Get<forms::TextBox>("Text10").SetText(core::DateText(masterfile_.nextDate));
  window_.Get<forms::TextBox>("Text11").SetText(core::TimeOfDayText(masterfile_.nextTime));
  window_.Get<forms::TextBox>("Text12").SetText("0");
}

// Leaves the three start fields as a user would, so that their texts pass the same rules as typed
// ones. The last point is shown afterwards because those rules work on the Masterfile it is read
// from.
void MasterfileComposer::CheckStartFields() {
  for (const char* name : {"Text1", "Text2", "Text3"}) window_.Get<forms::TextBox>(name).Leave();
  ShowLastPoint();
}

// Also refreshes the captions of both action labels, since what a click on them does next depends
// on the Masterfile's state.
void MasterfileComposer::ShowLastPoint() {
  window_.Get<forms::Label>("Label73").SetText(masterfile_.LastDateText());
  window_.Get<forms::Label>("Label74").SetText(masterfile_.LastTimeText());
  window_.Get<forms::Label>("Label75").SetText(masterfile_.LastValueText());
  window_.Get<forms::Label>("Label76").SetText(
      std::string(ActivateCaption(masterfile_.activateAction)));
  window_.Get<forms::Label>("Label62").SetText(std::string(AddCaption(masterfile_.addShown)));
}

// The question comes before anything is changed, so a "no" leaves the Masterfile and the files of
// the finished run as they were. It is asked only when a new Masterfile would begin and the
// finished run has files.
void MasterfileComposer::ActivateInitial() {
  // Nothing of a finished run goes without the operator's yes.
  if (masterfile_.StartsNewMasterfile()) {
    logging::FinishedRun run = masterfile_.FinishedRunFiles();
    const logging::LogDirectory& directory = masterfile_.Directory();
    if (!run.Empty() && !dialogs_.Ask(FinishedRunQuestion(run, directory.Path(),
                                                          logging::ArchiveDirectoryOf(directory))))
      return;
  }
  // The time is read after the question has been answered, so a long wait at the dialog does not
  // make it stale.
  logging::ActivateResult result = masterfile_.ActivateInitial(clock_.Now());
  if (result.kind == logging::ActivateResult::Kind::Ignored) return;
  if (result.busy) dialogs_.SetBusyPointer(true);
  if (result.nextLogTime)
    window_.Get<forms::Label>("Label67").SetText(core::TimeText(*result.nextLogTime));
  // A new start time also moves the next point in the Masterfile, so its date and time fields are
  // written again; other kinds of result leave what the user has typed there.
  if (result.kind == logging::ActivateResult::Kind::NewStarttime) {
    window_.Get<forms::TextBox>("Text10").SetText(core::DateText(masterfile_.nextDate));
    window_.Get<forms::TextBox>("Text11").SetText(core::TimeOfDayText(masterfile_.nextTime));
  }
  ShowLastPoint();
  // An empty help text means there is nothing to say, and the help line keeps its present text.
  if (std::string help = ActivateHelp(result, masterfile_.Directory().Path()); !help.empty())
    help_.Show(help);
  dialogs_.SetBusyPointer(false);
}

// A click that did not run changes nothing on the window. The point itself is taken from the
// Masterfile, which the field rules have already filled, not from the text boxes.
void MasterfileComposer::AddToMaster() {
  logging::ComposeResult result = masterfile_.ClickAddToMaster();
  if (!result.ran) return;
  if (result.busy) dialogs_.SetBusyPointer(true);
  ShowLastPoint();
  if (result.helpText) help_.Show(*result.helpText);
  dialogs_.SetBusyPointer(false);
}

}  // namespace windows
