/*
 * Drives the form toolkit through its public calls and records what comes out on its two channels.
 * A setter that really changes something tells the control's observer which property changed, and
 * changes of text, selection or value also run the onChange handlers. A handler lives as long as
 * its core::Connection, so the tests keep connections in named variables. Batches hold back and
 * merge what observers are told, but not the handlers. Unloading a form returns it to the state
 * that KeepDesign recorded, so the design must be complete before that call.
 */
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Event.h"
#include "forms/Controls.h"
#include "forms/EventBatch.h"
#include "forms/Form.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/PictureNames.h"
#include "forms/ScrollBar.h"
#include "forms/Timer.h"

namespace {

// The second "5" equals the current text and fires nothing; going to "5" and then to empty makes
// the two changes.
TEST(ControlText, ChangeFiresOnlyOnARealChange) {
  forms::TextBox field("Text1");
  int changes = 0;
  auto changed = field.onChange.Connect([&] { ++changes; });
  field.SetText("5");
  field.SetText("5");
  field.SetText("");
  EXPECT_EQ(changes, 2);
}

// A handler may correct the text it was called for. SetText("2") inside the handler runs it again,
// nested in the first run, and that second run finds nothing to repair.
TEST(ControlText, RepairingHandlerRunsAgainOnTheRepairedTextAndSettles) {
  forms::TextBox field("Text6");
  std::vector<std::string> seen;
  auto changed = field.onChange.Connect([&] {
    // Recorded before the repair, so the outer run's "1" comes ahead of the nested run's "2".
    seen.push_back(field.Text());
    if (field.Text() == "1") field.SetText("2");  // below the limit: repaired
  });
  field.SetText("1");
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(field.Text(), "2");
  // The first run counts as depth 1 and the nested one as depth 2.
  EXPECT_EQ(field.DeepestChangeNesting(), 2);
}

TEST(ControlText, AHandlerThatNeverSettlesIsCutOffInsteadOfOverflowingTheStack) {
  forms::TextBox field("Text4");
  int runs = 0;
  // Each run sets the other letter, so each call is a real change and would nest without end. The
  // control stops at kMaxChangeNesting runs, the outermost included.
  auto changed = field.onChange.Connect([&] {
    ++runs;
    field.SetText(field.Text() == "a" ? "b" : "a");
  });
  field.SetText("a");
  EXPECT_EQ(runs, forms::Control::kMaxChangeNesting);
}

TEST(ControlProperties, ObserverSeesEachRealChangeOnce) {
  forms::Label label("Label1");
  std::vector<forms::Property> seen;
  // The observer gets the control and the kind of change but no value; it has to read the new
  // value from the control.
  label.SetObserver([&](forms::Control&, forms::Property property) { seen.push_back(property); });
  label.SetBackColor(0x00C0C0C0);
  // The same colour again is no change, so BackColor appears once in the list below.
  label.SetBackColor(0x00C0C0C0);
  label.SetText("A/D 0");
  label.SetVisible(false);
  EXPECT_EQ(seen, (std::vector<forms::Property>{forms::Property::BackColor, forms::Property::Text,
                                                forms::Property::Visible}));
}

TEST(ControlEvents, InputReachesItsSlotsAndMissingSlotsAreHarmless) {
  forms::Label label("Label2");
  label.Click();  // no slot bound
  std::string log;
  auto clicked = label.onClick.Connect([&] { log += "click "; });
  auto doubleClicked = label.onDoubleClick.Connect([&] { log += "double "; });
  auto moved = label.onMouseMove.Connect(
      [&](double x, double y) { log += std::to_string(int(x)) + "," + std::to_string(int(y)); });
  auto left = label.onLeave.Connect([&] { log += "leave "; });
  label.Click();
  label.DoubleClick();
  // Sent before the mouse move on purpose: the log follows the order of the calls, not the order
  // in which the slots were connected.
  label.Leave();
  label.MouseMove(15, 30);
  EXPECT_EQ(log, "click double leave 15,30");
}

// Connecting to onClick does not mark a label as clickable; ConnectAction does. Both handlers run
// on a click, and ActsOnClick tells the two kinds of label apart.
TEST(ControlEvents, OnlyALabelGivenAnActionActsOnClicks) {
  forms::Label shown("Label56");
  forms::Label acting("Label54");
  std::string log;
  auto help = shown.onClick.Connect([&] { log += "help "; });  // a tip, not an action
  auto action = acting.ConnectAction([&] { log += "switch "; });
  EXPECT_FALSE(shown.ActsOnClick());
  EXPECT_TRUE(acting.ActsOnClick());
  shown.Click();
  acting.Click();
  EXPECT_EQ(log, "help switch ");
}

// A Connection owns its handler's place in the event: destroying, overwriting or disconnecting it
// removes the handler. An event converts to true while at least one handler is connected.
TEST(Event, HandlersRunInConnectionOrderWhileTheirConnectionsLive) {
  core::Event<int> event;
  std::string log;
  auto handler = [&](char name) {
    // The name is copied because the returned lambda outlives this call; the log is shared by
    // reference.
    return [&log, name](int n) { log += name + std::to_string(n); };
  };
  core::Connection a = event.Connect(handler('a'));
  EXPECT_TRUE(event);
  {
    core::Connection b = event.Connect(handler('b'));
    core::Connection c = event.Connect(handler('c'));
    event(1);
    EXPECT_EQ(log, "a1b1c1");
    // Move assignment first lets go of what a held, then takes over c's handler. When the block
    // ends, b's handler goes with b, but the moved-from c has nothing left to disconnect, so
    // event(3) still logs "c3".
    a = std::move(c);  // a's handler goes, c's stays with the moved connection
    event(2);
    EXPECT_EQ(log, "a1b1c1b2c2");
  }
  event(3);
  EXPECT_EQ(log, "a1b1c1b2c2c3");
  a.Disconnect();
  EXPECT_FALSE(event);
  event(4);
  EXPECT_EQ(log, "a1b1c1b2c2c3");
}

TEST(Event, HandlersMayDisconnectAndConnectDuringACall) {
  core::Event<> event;
  std::string log;
  // Declared ahead of the handlers, which capture them by reference to disconnect one another
  // during a call.
  core::Connection first, second, third, late;
  first = event.Connect([&] {
    log += "1";
    // The handler goes on using its captures after removing itself, so the event has to keep the
    // running handler alive until it returns.
    first.Disconnect();  // itself
    // The second handler has not had its turn yet, and being disconnected now must keep it from
    // running in this same call: the log gets "13" without a "2".
    second.Disconnect();
    // A handler connected during a call waits for the next one and runs after those already there,
    // so the second call adds "3" and then "L".
    late = event.Connect([&] { log += "L"; });  // from the next call on
  });
  second = event.Connect([&] { log += "2"; });
  third = event.Connect([&] { log += "3"; });
  event();
  EXPECT_EQ(log, "13");
  event();
  EXPECT_EQ(log, "133L");
}

TEST(Event, AConnectionOutlivesItsEventAndAHandlerMayEndTheEvent) {
  core::Connection kept;
  auto event = std::make_unique<core::Event<>>();
  int runs = 0;
  // The first handler destroys the event in the middle of its own call. The second still runs,
  // which makes runs 2, so the list being walked must outlive the Event object.
  kept = event->Connect([&] {
    ++runs;
    event.reset();
  });
  core::Connection after = event->Connect([&] { ++runs; });
  (*event)();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(event, nullptr);
  kept.Disconnect();  // the event is gone: nothing to do
}

TEST(Event, AHandlerThatThrowsLeavesTheEventWorking) {
  core::Event<> event;
  int runs = 0;
  core::Connection throws = event.Connect([] { throw std::runtime_error("handler"); });
  core::Connection counts = event.Connect([&] { ++runs; });
  // The exception leaves through the call and the handlers after it are skipped. The count is
  // therefore 1 at the end, from the second call alone, and the event must not stay stuck in a
  // half-finished call.
  EXPECT_THROW(event(), std::runtime_error);
  throws.Disconnect();
  event();
  EXPECT_EQ(runs, 1);
}

TEST(ListBox, SelectionFollowsItemsAndFiresOnRealChange) {
  forms::ListBox list("List1");
  int changes = 0;
  auto changed = list.onChange.Connect([&] { ++changes; });
  // An index without an item is ignored, so the list keeps -1, its value for no selection.
  list.SetListIndex(0);  // nothing to select yet
  EXPECT_EQ(list.ListIndex(), -1);
  list.AddItem("1");
  list.AddItem("2");
  list.AddItem("3");
  list.SetListIndex(2);
  list.SetListIndex(2);
  EXPECT_EQ(changes, 1);
  // The selection stays with its item, not with its number: "3" was at 2 and is at 1 once the
  // first item is gone.
  list.RemoveItem(0);  // the selected item moves up
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(list.Items(), (std::deque<std::string>{"2", "3"}));
  // An index beyond the end removes nothing and does not throw.
  list.RemoveItem(7);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST(ScrollBar, ValueStaysInRange) {
  forms::ScrollBar bar("VScroll2");
  std::vector<int> values;
  auto changed = bar.onChange.Connect([&] { values.push_back(bar.Value()); });
  bar.SetRange(0, 100);
  bar.SetSmallChange(5);
  bar.SetLargeChange(25);
  bar.SetValue(5);
  bar.SetValue(55);
  // Held to the upper end, so the handler sees 100; the next call asks for 100 again and fires
  // nothing. In the same way -3 becomes 0.
  bar.SetValue(300);
  bar.SetValue(100);  // no change
  bar.SetValue(-3);
  EXPECT_EQ(values, (std::vector<int>{5, 55, 100, 0}));
  // The first bound may be the larger one. The limits still hold, so -500 stops at -100.
  bar.SetRange(100, -100);  // runs the other way
  bar.SetValue(-500);
  EXPECT_EQ(bar.Value(), -100);
}

TEST(Picture, LinesMoveThePenAndClearResetsIt) {
  forms::Picture picture("Picture1");
  picture.SetGeometry({0, 0, 8655, 4695});
  // ResetScale makes one scale unit equal one unit of the geometry, hence a width of 8655.
  picture.ResetScale();
  EXPECT_EQ(picture.ScaleWidth(), 8655);
  // The arguments are left, top, right and bottom. A top of 650 over a bottom of -650 makes y grow
  // upwards, as a plot needs.
  picture.SetScale(0, 650, 100, -650);
  picture.Line(0, 0, 10, 20, 0xFF);
  // Starts where the previous line ended, at (10, 20), and leaves the pen at (30, 40).
  picture.LineTo(30, 40);
  ASSERT_EQ(picture.Segments().size(), 2u);
  EXPECT_EQ(picture.Segments()[1].x1, 10);
  EXPECT_EQ(picture.Segments()[1].y1, 20);
  EXPECT_EQ(picture.CurrentX(), 30);
  EXPECT_EQ(picture.CurrentY(), 40);
  // Removes the lines and puts the pen at the left top corner of the current scale, (0, 650), not
  // at (0, 0).
  picture.Clear();
  EXPECT_TRUE(picture.Segments().empty());
  EXPECT_EQ(picture.CurrentX(), 0);
  EXPECT_EQ(picture.CurrentY(), 650);
}

TEST(Picture, OnlyKnownPicturesAndIconsCanBeNamed) {
  forms::Picture picture("Picture1");
  picture.SetPicture(std::string(forms::picture::kWedge));
  EXPECT_EQ(picture.PictureName(), "wedge");
  // The name is checked before it is stored, so a refused one leaves the current picture in place.
  EXPECT_THROW(picture.SetPicture("wedgie"), std::invalid_argument);
  EXPECT_EQ(picture.PictureName(), "wedge");
  picture.SetPicture("");  // none
  forms::Form form("Digi");
  EXPECT_THROW(form.SetIcon("digits"), std::invalid_argument);
}

TEST(Batch, ManyChangesReachTheObserverOncePerProperty) {
  forms::Picture picture("Picture1");
  forms::ListBox list("List1");
  std::vector<forms::Property> seen;
  auto record = [&](forms::Control&, forms::Property property) { seen.push_back(property); };
  picture.SetObserver(record);
  list.SetObserver(record);
  int selections = 0;
  auto changed = list.onChange.Connect([&] { ++selections; });
  {
    // A Batch holds back the notices of the one control it is given. This one covers the list for
    // the whole block, while the inner one covers the picture for a single round.
    forms::Control::Batch outer(list);
    for (int i = 0; i < 1000; ++i) {
      forms::Control::Batch inner(picture);
      // The inner batch closes at the end of each round, so the picture reports Drawing 1000
      // times, while the list's 1000 additions stay held.
      picture.LineTo(i, i);
      list.AddItem(std::to_string(i));
    }
    list.SetListIndex(999);
    EXPECT_EQ(selections, 1);  // change events are not held back
    EXPECT_EQ(seen, (std::vector<forms::Property>(1000, forms::Property::Drawing)));
    seen.clear();
    // A second batch on the same control, closed just before the outer one. Its end must not send
    // anything, or Items and ListIndex would be reported twice.
    forms::Control::Batch nested(list);
  }
  EXPECT_EQ(seen,
            (std::vector<forms::Property>{forms::Property::Items, forms::Property::ListIndex}));
  seen.clear();
  list.AddItem("x");  // outside a batch: at once
  EXPECT_EQ(seen, (std::vector<forms::Property>{forms::Property::Items}));
}

// Records what each control tells its observer, as "Name:Property".
struct Told {
  std::vector<std::string> seen;
  void Watch(forms::Control& control) {
    // The observer keeps a pointer to this Told, so the object has to stay in place while a
    // watched control can still change.
    control.SetObserver([this](forms::Control& c, forms::Property p) {
      seen.push_back(c.Name() + ":" + std::to_string(static_cast<int>(p)));
    });
  }
  // Hands over the entries and empties the list, so each check sees what happened since the last
  // one.
  std::vector<std::string> Take() { return std::exchange(seen, {}); }
};
// Builds an expected entry in the same form as Watch, with the property as its number.
std::string Said(const forms::Control& control, forms::Property property) {
  return control.Name() + ":" + std::to_string(static_cast<int>(property));
}

TEST(EventBatch, AnEventSendsEachChangedPropertyOnceAtItsEndAndNothingForOneSetBack) {
  forms::Form form("Tavlor1");
  auto& button = form.Add<forms::Button>("Command1", false);
  auto& label = form.Add<forms::Label>("Label7");
  auto& field = form.Add<forms::TextBox>("Text7");
  Told told;
  // The button is not watched, so whatever it reports cannot appear in the lists below.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&label, &field}) told.Watch(*c);
  field.SetBackColor(0x00FFFFFF);
  told.Take();
  std::vector<std::string> seenInside;
  // The handler opens no batch itself: Click holds notices back until its handlers have returned,
  // and the copy taken at the end shows that nothing was sent meanwhile.
  auto clicked = button.onClick.Connect([&] {
    field.SetBackColor(0x00C0C0C0);  // the mode colours, then the control law: as it was
    field.SetBackColor(0x00FFFFFF);
    label.SetText("1");
    label.SetText("2");
    // Changed after the label's text but sent ahead of it, because this field was the first
    // control touched, even though that first change was taken back.
    field.SetText("9");
    label.SetVisible(false);
    seenInside = told.seen;
  });
  button.Click();
  EXPECT_TRUE(seenInside.empty());
  // In the order the controls first changed, each property once.
  EXPECT_EQ(told.Take(), (std::vector<std::string>{Said(field, forms::Property::Text),
                                                    Said(label, forms::Property::Text),
                                                    Said(label, forms::Property::Visible)}));
  EXPECT_EQ(label.Text(), "2");

  // Nested batches send at the end of the outermost; Flush sends what is held so far; a pause
  // lets every change through at once.
  {
    const forms::EventBatch outer;
    {
      const forms::EventBatch inner;
      label.SetText("3");
    }
    EXPECT_TRUE(told.seen.empty());
    // Sends what is held without ending the batch, so the "4" set next is held again.
    forms::EventBatch::Flush();
    EXPECT_EQ(told.Take(), std::vector<std::string>{Said(label, forms::Property::Text)});
    label.SetText("4");
    {
      // The pause first delivers the waiting "4", so the observer gets changes in order, and then
      // lets "5" through directly. When it ends, the outer batch holds notices again, as "6"
      // shows.
      const forms::EventBatch::Pause pause;
      EXPECT_EQ(told.Take(), std::vector<std::string>{Said(label, forms::Property::Text)});
      label.SetText("5");
      EXPECT_EQ(told.Take(), std::vector<std::string>{Said(label, forms::Property::Text)});
    }
    label.SetText("6");
    EXPECT_TRUE(told.seen.empty());
  }
  EXPECT_EQ(told.Take(), std::vector<std::string>{Said(label, forms::Property::Text)});
}

TEST(EventBatch, ARestoreAControlsOwnBatchAndADestroyedControlAreSentRight) {
  forms::Form form("Scales");
  auto& label = form.Add<forms::Label>("Label1");
  auto& picture = form.Add<forms::Picture>("Picture1");
  label.SetText("design");
  form.KeepDesign();
  Told told;
  told.Watch(label);
  told.Watch(picture);
  {
    const forms::EventBatch event;
    label.SetText("changed");
    // The text goes from "design" to "changed" and back within one event. What counts is the
    // difference between the start and the end of the event, so the label sends nothing.
    form.Unload();  // back to the design: as before the event, nothing to send
    {
      // A control's own batch inside an event does not send at its own end; its Drawing waits for
      // the event and goes out once.
      const forms::Control::Batch plot(picture);
      picture.LineTo(1, 1);
    }
    // Declared after the event batch and therefore destroyed before it. Its held change has to be
    // dropped with it, or the batch would reach for a control that no longer exists.
    auto gone = std::make_unique<forms::Label>("Label9");
    told.Watch(*gone);
    gone->SetText("x");
  }
  EXPECT_EQ(told.Take(), std::vector<std::string>{Said(picture, forms::Property::Drawing)});
  {
    const forms::EventBatch event;
    label.SetText("changed");
  }
  {
    const forms::EventBatch event;
    form.Unload();  // a restore inside an event sends what it changed: the text, the plot
  }
  // The first Text comes from the event that set "changed"; the second Text and the Drawing come
  // from the unload in the event after it.
  EXPECT_EQ(told.Take(), (std::vector<std::string>{Said(label, forms::Property::Text),
                                                    Said(label, forms::Property::Text),
                                                    Said(picture, forms::Property::Drawing)}));
}

TEST(EventBatch, AnObserverSetInsideABatchIsSentWhatChangedThereBeforeIt) {
  forms::Form form("Tavlor1");
  auto& label = form.Add<forms::Label>("Label1");
  auto& picture = form.Add<forms::Picture>("Picture1");
  auto& earlier = form.Add<forms::Label>("Label2");
  auto& flushed = form.Add<forms::Label>("Label3");
  auto& outside = form.Add<forms::Label>("Label4");
  {
    // This batch ends while the label has no observer, so its change is used up and is not kept
    // for one that comes later.
    const forms::EventBatch event;
    earlier.SetText("sent to nobody");
  }
  outside.SetText("read by the observer when it comes");
  Told told;
  told.Watch(outside);
  {
    const forms::EventBatch event;
    flushed.SetText("2");
    forms::EventBatch::Flush();  // sent then, to nobody
    label.SetText("1");
    label.SetVisible(false);
    told.Watch(flushed);
    // The text and visibility changed before this observer came, but the batch is still open and
    // finds the observer when it ends, so both are sent. The other two labels have nothing left to
    // send: one was flushed, the other changed in a batch that is over.
    told.Watch(label);
    told.Watch(earlier);
    {
      const forms::Control::Batch plot(picture);
      picture.LineTo(1, 1);
      // The same holds for an observer set while the control's own batch is open.
      told.Watch(picture);
    }
    EXPECT_TRUE(told.seen.empty());
  }
  EXPECT_EQ(told.Take(), (std::vector<std::string>{Said(label, forms::Property::Text),
                                                    Said(label, forms::Property::Visible),
                                                    Said(picture, forms::Property::Drawing)}));
}

TEST(ListBox, KeepsItsRecentEditsAndTellsASelectionTheTrimMoved) {
  forms::ListBox list("List1");
  for (int i = 0; i < 3; ++i) list.AddItem(std::to_string(i));
  // Drops the record of the three additions, so the next call returns just the removal and the
  // addition that follow.
  list.TakeItemEdits();
  list.RemoveItem(0);
  list.AddItem("3");
  using K = forms::ItemEdit::Kind;
  std::optional<std::vector<forms::ItemEdit>> edits = list.TakeItemEdits();
  ASSERT_TRUE(edits);
  ASSERT_EQ(edits->size(), 2u);
  EXPECT_EQ((*edits)[0].kind, K::Removed);
  EXPECT_EQ((*edits)[0].index, 0);
  EXPECT_EQ((*edits)[1].kind, K::Added);
  // Indexes are those at the time of the edit: the removal left two items, so the new one went in
  // at 2. Replaying the edits in order brings a shown copy up to date.
  EXPECT_EQ((*edits)[1].index, 2);
  EXPECT_EQ((*edits)[1].text, "3");
  // An empty list of edits means that nothing changed; an empty optional, as after the clear
  // below, means that the edits are not known one by one.
  EXPECT_EQ(list.TakeItemEdits()->size(), 0u);
  // A clear, or more edits than are kept: the items are to be shown whole.
  list.Clear();
  EXPECT_FALSE(list.TakeItemEdits());
  // The loop includes its limit and so adds one item more than the edits that are kept.
  for (std::size_t i = 0; i <= forms::ListBox::kKeptEdits; ++i) list.AddItem("x");
  EXPECT_FALSE(list.TakeItemEdits());

  // The trim of a full list: select the first, remove it, select the last. The index may end
  // where it was, but it shows another entry, so it is sent; a selection set back is not.
  Told told;
  told.Watch(list);
  list.SetListIndex(list.Count() - 1);
  told.Take();
  {
    const forms::EventBatch step;
    // With n entries the selection goes from n - 1 to 0 and, after the removal, to n - 2, the last
    // entry until "y" is added. Both properties are still sent just once, when the step ends.
    list.SetListIndex(0);
    list.RemoveItem(0);
    list.SetListIndex(list.Count() - 1);
    list.AddItem("y");
  }
  EXPECT_EQ(told.Take(), (std::vector<std::string>{Said(list, forms::Property::Items),
                                                    Said(list, forms::Property::ListIndex)}));
  {
    const forms::EventBatch click;
    // The selection leaves its entry and returns to it with no item changed between, so there is
    // nothing to send.
    const int was = list.ListIndex();
    list.SetListIndex(0);
    list.SetListIndex(was);
  }
  EXPECT_TRUE(told.seen.empty());
}

// Fire does nothing unless the timer is enabled and its interval is above 0. A negative interval
// is stored as 0, so of the three calls just the middle one ticks.
TEST(Timer, FiresOnlyWhenEnabledWithAPeriod) {
  forms::Timer timer("Timer1");
  int ticks = 0;
  auto ticked = timer.onTimer.Connect([&] { ++ticks; });
  timer.SetInterval(1000);
  timer.SetEnabled(false);
  timer.Fire();
  timer.SetEnabled(true);
  timer.Fire();
  timer.SetInterval(-5);
  timer.Fire();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer.Interval(), 0);
}

TEST(Menu, AccessKeyIsTheLetterAfterTheAmpersand) {
  struct Case {
    const char* caption;
    char key;
  };
  // A doubled ampersand stands for the character itself and gives no key, so "A && &B" passes over
  // the pair and finds B. Without a key the result is 0, and the letter keeps the case of the
  // caption.
  for (Case c : {Case{"&Start/Stop", 'S'}, Case{"S&caleAD", 'c'}, Case{"&3Phase", '3'},
                 Case{"No key", 0}, Case{"A && B", 0}, Case{"A && &B", 'B'}})
    EXPECT_EQ(forms::Menu("m", c.caption, "").AccessKey(), c.key) << c.caption;
}

TEST(Form, FindsControlsByNameAndKindAndRejectsDuplicates) {
  forms::Form form("Digi");
  form.Add<forms::Picture>("Picture1(3)");
  form.Add<forms::TextBox>("Text1");
  EXPECT_NE(form.Find<forms::Picture>("Picture1(3)"), nullptr);
  // A control of another kind counts as not found, just as an unknown name does. Find returns null
  // in both cases, where Get throws.
  EXPECT_EQ(form.Find<forms::Label>("Text1"), nullptr);
  EXPECT_EQ(form.Find("Label9"), nullptr);
  // Names are unique within a form whatever the kind: a label cannot take the name of a text box.
  EXPECT_THROW(form.Add<forms::Label>("Text1"), std::logic_error);
  EXPECT_THROW(form.Get<forms::Label>("Text1"), std::logic_error);
}

TEST(Form, ShowRaisesEvenWhenVisibleAndHideKeepsState) {
  forms::Form form("ADhard");
  std::vector<forms::FormProperty> seen;
  form.SetObserver([&](forms::Form&, forms::FormProperty property) { seen.push_back(property); });
  auto& label = form.Add<forms::Label>("Label2");
  label.SetText("S8");
  form.Show();
  form.Show();
  form.Hide();
  // The first Show makes the form visible and raises it, the second just raises it, and Hide
  // reports Visible again.
  EXPECT_EQ(seen, (std::vector<forms::FormProperty>{
                      forms::FormProperty::Visible, forms::FormProperty::Raise,
                      forms::FormProperty::Raise, forms::FormProperty::Visible}));
  EXPECT_EQ(label.Text(), "S8");
}

TEST(Form, UnloadPutsEveryControlBackToItsDesignQuietly) {
  forms::Form form("Diagram1");
  form.SetCaption("Graphic diagram");
  auto& label = form.Add<forms::Label>("Label2");
  auto& bar = form.Add<forms::ScrollBar>("VScroll2");
  auto& list = form.Add<forms::ListBox>("List1");
  auto& picture = form.Add<forms::Picture>("Picture1");
  auto& timer = form.Add<forms::Timer>("Timer1");
  label.SetBackColor(0x00E0FFFF);
  list.AddItem("650");
  timer.SetInterval(5000);
  // Records the current state as the design, so the colour, the list item and the interval set
  // above belong to it and come back on Unload.
  form.KeepDesign();

  int changes = 0;
  // Keeps the three handlers connected to the end, so a count of 0 after the unload means that
  // none was called.
  std::vector<core::Connection> changed;
  for (forms::Control* control : std::initializer_list<forms::Control*>{&label, &bar, &list})
    changed.push_back(control->onChange.Connect([&] { ++changes; }));
  form.Show();
  form.SetCaption("moved on");
  label.SetText("42");
  label.SetBackColor(std::nullopt);
  label.SetEnabled(false);
  bar.SetRange(0, 1300);
  bar.SetValue(650);
  bar.SetLargeChange(100);
  list.AddItem("325");
  list.SetListIndex(1);
  picture.SetScale(0, 650, 110, -650);
  picture.Line(0, 1, 2, 3);
  timer.SetInterval(1000);
  // The edits above ran handlers; counting starts again so that just those of the unload would
  // show.
  changes = 0;
  std::vector<forms::Property> seen;
  // Observers are set after the edits for the same reason: they record the unload alone.
  bar.SetObserver([&](forms::Control&, forms::Property property) { seen.push_back(property); });
  std::vector<forms::FormProperty> seenOfForm;
  form.SetObserver(
      [&](forms::Form&, forms::FormProperty property) { seenOfForm.push_back(property); });

  form.Unload();
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.Caption(), "Graphic diagram");
  EXPECT_EQ(label.Text(), "");
  EXPECT_EQ(label.BackColor(), 0x00E0FFFFu);
  EXPECT_TRUE(label.Enabled());
  // The range, value and large change were never set before KeepDesign, so the bar returns to the
  // values it was created with.
  EXPECT_EQ(bar.Max(), 32767);
  EXPECT_EQ(bar.Value(), 0);
  EXPECT_EQ(bar.LargeChange(), 1);
  EXPECT_EQ(list.Items(), std::deque<std::string>{"650"});
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_TRUE(picture.Segments().empty());
  EXPECT_EQ(picture.ScaleTop(), 0);
  EXPECT_EQ(picture.CurrentY(), 0);
  EXPECT_EQ(timer.Interval(), 5000);
  EXPECT_EQ(changes, 0);  // as a load sets its design, no handler runs
  // Observers are told of the restore although the handlers are not, so what is displayed can
  // follow. The large change went back to 1 as well, but is not reported.
  EXPECT_EQ(seen, (std::vector<forms::Property>{forms::Property::Range, forms::Property::Value}));
  // Unload is reported last, when the form is already hidden and has its design caption again.
  EXPECT_EQ(seenOfForm, (std::vector<forms::FormProperty>{forms::FormProperty::Visible,
                                                          forms::FormProperty::Caption,
                                                          forms::FormProperty::Unload}));
}

}  // namespace
