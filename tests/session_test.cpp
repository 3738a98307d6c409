// The program's ways out, in this process: each ends the session with both outputs at 0 V,
// channel 0 first, also while the start-up notice still waits for an answer.

#include "app/Session.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/ComediCard.h"
#include "core/Clock.h"
#include "portio/FakeComedi.h"
#include "portio/PortIo.h"
#include "portio/RecordingPortIo.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/ScriptDialogs.h"

namespace {

struct DaWrite {
  int channel;
  double volts;
  bool operator==(const DaWrite&) const = default;
};

// The last `count` items, or all when there are fewer.
template <typename T>
std::vector<T> Last(const std::vector<T>& items, std::size_t count) {
  return {items.end() - static_cast<std::ptrdiff_t>(std::min(count, items.size())), items.end()};
}

using WayOut = std::function<void(app::Session&)>;

WayOut Signal(int signal) {
  return [signal](app::Session&) { std::raise(signal); };
}

TEST(Session, EveryWayOutEndsItWithBothOutputsAtZeroVoltsChannelZeroFirst) {
  struct Case {
    const char* name;
    bool noticeOpen;  // the way out comes while the start-up notice runs its own event loop
    WayOut wayOut;
  } cases[] = {
      {"Exit", false,
       [](app::Session& session) { session.Program().MainForm().Command3D1.Click(); }},
      {"main window closed", false, [](app::Session& session) { session.MainView().close(); }},
      {"SIGINT", false, Signal(SIGINT)},
      {"SIGTERM", false, Signal(SIGTERM)},
      {"SIGHUP", false, Signal(SIGHUP)},
      {"SIGQUIT", false, Signal(SIGQUIT)},
      {"SIGINT, notice open", true, Signal(SIGINT)},
      {"SIGTERM, notice open", true, Signal(SIGTERM)},
      {"SIGHUP, notice open", true, Signal(SIGHUP)},
      {"SIGQUIT, notice open", true, Signal(SIGQUIT)},
  };
  const std::vector<DaWrite> zeroing = {{0, 0.0}, {1, 0.0}};
  // Both channels of the default card type share one low and one high DA port.
  const std::vector<portio::PortAccess> zeroBytes = {
      {portio::PortAccess::Kind::Out, 372, 0},
      {portio::PortAccess::Kind::Out, 373, 0},
      {portio::PortAccess::Kind::Out, 372, 0},
      {portio::PortAccess::Kind::Out, 373, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TemporaryDirectory directory;
    core::VirtualClock clock({2027, 1, 1, 12, 0, 0});
    portio::NullPortIo bus;
    portio::RecordingPortIo ports(bus);
    tools::ScriptDialogs answeredAtOnce;
    std::vector<DaWrite> writes, writesWhileNoticeOpen;
    app::Session session({.clock = clock,
                          .ports = ports,
                          .logBase = directory.Path(),
                          // Qt's own box, which stays open: nobody answers it here.
                          .dialogs = c.noticeOpen ? nullptr : &answeredAtOnce,
                          .screenshotDirectory = {},
                          .onOutput = [&](int channel, double volts) {
                            writes.push_back({channel, volts});
                            if (QApplication::activeModalWidget())
                              writesWhileNoticeOpen.push_back({channel, volts});
                          }});

    // The first event loop to run is the notice's when it stays open, else the main one.
    QTimer::singleShot(0, [&] { c.wayOut(session); });
    QTimer hangGuard;  // ends whichever loop is stuck, so that a fault fails rather than hangs
    QObject::connect(&hangGuard, &QTimer::timeout, [] { QApplication::exit(1); });
    hangGuard.start(10000);
    EXPECT_EQ(session.Run(), 0);

    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A quit that ended only the notice's loop stays pending and would end the next case's
    // notice at once; a main loop takes it, as a new process starts without it.
    QTimer::singleShot(0, [] { QApplication::exit(0); });
    QApplication::exec();
    // With the notice open, the outputs go to 0 V at once, not only once it is closed.
    EXPECT_EQ(writesWhileNoticeOpen, c.noticeOpen ? zeroing : std::vector<DaWrite>{});
    EXPECT_EQ(Last(writes, zeroing.size()), zeroing);
    std::vector<portio::PortAccess> written;
    for (const portio::PortAccess& access : ports.Accesses())
      if (access.kind == portio::PortAccess::Kind::Out) written.push_back(access);
    EXPECT_EQ(Last(written, zeroBytes.size()), zeroBytes);
  }
}

// The same on a card of its own: the Comedi test device's two outputs end at 0 V, channel 0
// first, whichever way the session ends.
TEST(Session, ACardOfItsOwnEndsWithBothOutputsAtZeroVoltsChannelZeroFirst) {
  struct Case {
    const char* name;
    bool noticeOpen;
    WayOut wayOut;
  } cases[] = {
      {"Exit", false,
       [](app::Session& session) { session.Program().MainForm().Command3D1.Click(); }},
      {"main window closed", false, [](app::Session& session) { session.MainView().close(); }},
      {"SIGTERM", false, Signal(SIGTERM)},
      {"SIGHUP, notice open", true, Signal(SIGHUP)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TemporaryDirectory directory;
    core::VirtualClock clock({2027, 1, 1, 12, 0, 0});
    portio::FakeComedi device;
    acquisition::ComediCard::Opened card = acquisition::ComediCard::Open(device, "/dev/comedi0");
    ASSERT_TRUE(card.card) << card.error;
    tools::ScriptDialogs answeredAtOnce;
    {
      app::Session session({.clock = clock,
                            .ports = *card.card,
                            .logBase = directory.Path(),
                            .dialogs = c.noticeOpen ? nullptr : &answeredAtOnce,
                            .screenshotDirectory = {},
                            .onOutput = {}});
      QTimer::singleShot(0, [&] {
        // Something on the output first, so that the zeroing shows.
        session.Program().MainForm().Text7.SetText("4");
        c.wayOut(session);
      });
      QTimer hangGuard;
      QObject::connect(&hangGuard, &QTimer::timeout, [] { QApplication::exit(1); });
      hangGuard.start(10000);
      EXPECT_EQ(session.Run(), 0);
      QTimer::singleShot(0, [] { QApplication::exit(0); });
      QApplication::exec();
    }
    ASSERT_GE(device.writes.size(), 2u);
    const auto& last = device.writes[device.writes.size() - 1];
    const auto& before = device.writes[device.writes.size() - 2];
    EXPECT_EQ(before.channel, 0u);
    EXPECT_EQ(before.volts, 0);
    EXPECT_EQ(last.channel, 1u);
    EXPECT_EQ(last.volts, 0);
    EXPECT_TRUE(std::any_of(device.writes.begin(), device.writes.end(),
                            [](const auto& write) { return std::abs(write.volts - 4) < 0.001; }) ||
                c.noticeOpen);
  }
}

}  // namespace
