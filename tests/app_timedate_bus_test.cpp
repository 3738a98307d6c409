// The clock set through systemd-timedated on D-Bus: a stand-in for it on a private bus of the
// test's own, never the machine's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/QtTimedateBus.h"

namespace {

// A stand-in for systemd-timedated on a private bus: remembers each call and answers with
// the error a test chooses (none: success).
class FakeTimedated : public QDBusVirtualObject {
 public:
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    calls.push_back(message);
    connection.send(errorName.isEmpty() ? message.createReply()
                                        : message.createErrorReply(errorName, errorMessage));
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

  QString errorName, errorMessage;
  std::vector<QDBusMessage> calls;
};

// A dbus-daemon of this test's own, stopped at the end.
class PrivateBus {
 public:
  PrivateBus() {
    const std::filesystem::path daemon = "/usr/bin/dbus-daemon";
    const std::filesystem::path config = "/usr/share/dbus-1/session.conf";
    if (!std::filesystem::exists(daemon) || !std::filesystem::exists(config)) return;
    int output[2];
    if (::pipe(output) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(output[1], 1);
      // Its complaints about this machine's limits are not this test's concern.
      if (int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, 2);
      ::close(output[0]);
      ::execl(daemon.c_str(), "dbus-daemon", "--config-file", config.c_str(), "--nofork",
              "--nopidfile", "--print-address", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(output[1]);
    char buffer[512];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
      address_.append(buffer, static_cast<std::size_t>(got));
      if (address_.find('\n') != std::string::npos) break;
    }
    ::close(output[0]);
    if (std::size_t end = address_.find('\n'); end != std::string::npos) address_.resize(end);
  }
  ~PrivateBus() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

TEST(QtTimedateBus, CallsSetTimeOnTheSystemBusAndPassesItsErrorsOn) {
  PrivateBus privateBus;
  if (privateBus.Address().empty()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  // The system bus of this process is the private one: it is read once, at the first use.
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", privateBus.Address().c_str(), 1);
  int argc = 1;
  char name[] = "app_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);

  QDBusConnection service =
      QDBusConnection::connectToBus(QString::fromStdString(privateBus.Address()), "timedated");
  ASSERT_TRUE(service.isConnected());
  FakeTimedated timedated;
  ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/timedate1", &timedated));
  ASSERT_TRUE(service.registerService("org.freedesktop.timedate1"));
  // Never the machine's own timedated.
  ASSERT_EQ(
      QDBusConnection::systemBus().interface()->serviceOwner("org.freedesktop.timedate1").value(),
      service.baseService());

  app::QtTimedateBus bus;
  app::TimedateBus::Reply reply = bus.SetTime(1234567890123456, false, true);
  EXPECT_EQ(reply.errorName, "") << reply.errorMessage;
  ASSERT_EQ(timedated.calls.size(), 1u);
  const QDBusMessage& call = timedated.calls[0];
  EXPECT_EQ(call.interface(), "org.freedesktop.timedate1");
  EXPECT_EQ(call.member(), "SetTime");
  EXPECT_EQ(call.signature(), "xbb");
  ASSERT_EQ(call.arguments().size(), 3);
  EXPECT_EQ(call.arguments()[0].toLongLong(), 1234567890123456);
  EXPECT_FALSE(call.arguments()[1].toBool());
  EXPECT_TRUE(call.arguments()[2].toBool());
  EXPECT_TRUE(call.isInteractiveAuthorizationAllowed());

  timedated.errorName = "org.freedesktop.timedate1.AutomaticTimeSyncEnabled";
  timedated.errorMessage = "Automatic time synchronization is enabled";
  reply = bus.SetTime(0, false, true);
  EXPECT_EQ(reply.errorName, "org.freedesktop.timedate1.AutomaticTimeSyncEnabled");
  EXPECT_EQ(reply.errorMessage, "Automatic time synchronization is enabled");

  service.unregisterService("org.freedesktop.timedate1");
  reply = bus.SetTime(0, false, true);
  EXPECT_EQ(reply.errorName, "org.freedesktop.DBus.Error.ServiceUnknown");
  QDBusConnection::disconnectFromBus("timedated");
}

}  // namespace
