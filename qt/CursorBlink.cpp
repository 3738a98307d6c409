/*
 * Restarts a single-shot timer at each key press, mouse press or input method event that an
 * application-wide event filter sees. When the timer runs out, the application's cursor flash time
 * becomes 0; the next such event puts back the value read at construction.
 */
#include "qt/CursorBlink.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

namespace qtui {

CursorBlinkTimeout::CursorBlinkTimeout(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
  idle_.setSingleShot(true);
  idle_.setInterval(timeout);
  QObject::connect(&idle_, &QTimer::timeout, this, [this] { Stop(); });
  qApp->installEventFilter(this);
  idle_.start();
}

CursorBlinkTimeout::~CursorBlinkTimeout() {
  if (qApp) qApp->removeEventFilter(this);
  Resume();
}

bool CursorBlinkTimeout::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
      Resume();
      // Starting a running timer begins its interval anew, so the wait counts from the latest
      // input.
      idle_.start();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void CursorBlinkTimeout::Stop() {
  // A cursor that doesn't blink anyway is left alone; stopped_ stays false, so Resume won't write
  // the flash time either.
  if (stopped_ || flashTime_ <= 0) return;
  stopped_ = true;
  // A flash time of 0 shows the cursor without blinking; text fields follow the change at once.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CursorBlinkTimeout::Resume() {
  if (!stopped_) return;
  stopped_ = false;
  QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

void InstallCursorBlinkTimeout() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  new CursorBlinkTimeout(kCursorBlinkTimeout, qApp);
}

}  // namespace qtui
