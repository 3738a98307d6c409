/*
 * Asks systemd-timedated over the system bus to set the clock and waits for the answer, in a local
 * event loop when a Qt application exists and by blocking when none does. A failure at any stage
 * comes back as a D-Bus error name and a text, while a default Reply stands for success.
 */
#include "app/QtTimedateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace app {

TimedateBus::Reply QtTimedateBus::SetTime(std::int64_t usecUtc, bool relative, bool interactive) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    const QString why = bus.lastError().message();
    return {"org.freedesktop.DBus.Error.NoServer",
            why.isEmpty() ? "no system bus" : "no system bus: " + why.toStdString()};
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
      QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
  // D-Bus checks argument types: qlonglong goes out as the signed 64-bit integer that SetTime
  // takes, where a plain int would not match.
  call << static_cast<qlonglong>(usecUtc) << relative << interactive;
  call.setInteractiveAuthorizationAllowed(interactive);

  QDBusPendingCall pending = bus.asyncCall(call, kTimeoutMs);
  if (QCoreApplication::instance()) {
    // Timers and painting go on while polkit asks; the operator's input waits, so that no
    // other handler starts inside this one.
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  } else {
    pending.waitForFinished();
  }
  // The loop can also end before the answer is there, for instance when the application quits.
  if (!pending.isFinished())
    return {"org.freedesktop.DBus.Error.NoReply", "no answer from systemd-timedated"};
  const QDBusMessage reply = pending.reply();
  if (reply.type() == QDBusMessage::ReplyMessage) return {};
  if (reply.type() == QDBusMessage::ErrorMessage)
    return {reply.errorName().toStdString(), reply.errorMessage().toStdString()};
  return {"org.freedesktop.DBus.Error.Failed", "no answer from systemd-timedated"};
}

}  // namespace app
