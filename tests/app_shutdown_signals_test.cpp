// The signals that shut the program down: never kept out by an inherited mask, each handled
// from the event loop, and none that ends or interrupts a shutdown under way.

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QTimer>
#include <csignal>

#include "app/ShutdownSignals.h"

namespace {

// Every way the program can be asked to end by a signal.
constexpr int kShutdownSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Signals blocked by whatever started the program reach it all the same.
TEST(ShutdownSignals, AnInheritedMaskDoesNotKeepThemOut) {
  sigset_t blocked, now;
  sigemptyset(&blocked);
  for (int signal : kShutdownSignals) sigaddset(&blocked, signal);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  {
    app::ShutdownSignals shutdownSignals([] {});
    pthread_sigmask(SIG_SETMASK, nullptr, &now);
    for (int signal : kShutdownSignals) EXPECT_FALSE(sigismember(&now, signal)) << signal;
  }
}

TEST(ShutdownSignals, EachShutsDownFromTheEventLoop) {
  int argc = 1;
  char name[] = "app_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  using Afterwards = app::ShutdownSignals::Afterwards;
  struct Case {
    Afterwards afterwards;
    void (*left)(int);
  } cases[] = {{Afterwards::Default, SIG_DFL}, {Afterwards::Ignored, SIG_IGN}};
  for (const Case& c : cases) {
    int shutdowns = 0;
    {
      app::ShutdownSignals shutdownSignals(
          [&] {
            ++shutdowns;
            QCoreApplication::quit();
          },
          c.afterwards);
      ASSERT_TRUE(shutdownSignals.Installed());
      for (int signal : kShutdownSignals) {
        const int before = shutdowns;
        std::raise(signal);
        EXPECT_EQ(shutdowns, before);  // nothing runs inside the handler
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
        EXPECT_EQ(QCoreApplication::exec(), 0) << signal;
        EXPECT_EQ(shutdowns, before + 1);
      }
    }
    for (int signal : kShutdownSignals) {
      struct sigaction now = {};
      sigaction(signal, nullptr, &now);
      EXPECT_EQ(now.sa_handler, c.left) << signal;
      std::signal(signal, SIG_DFL);  // for the next case
    }
  }
}

TEST(ShutdownSignals, SignalsDuringTheShutdownNeitherEndNorInterruptIt) {
  int argc = 1;
  char name[] = "app_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  int started = 0;
  int finished = 0;
  app::ShutdownSignals shutdownSignals([&] {
    EXPECT_EQ(++started, finished + 1);
    for (int signal : kShutdownSignals) std::raise(signal);  // as if between the two outputs
    ++finished;
    QCoreApplication::exit(0);
  });
  std::raise(SIGTERM);
  QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_GE(finished, 1);
  EXPECT_EQ(started, finished);
}

}  // namespace
