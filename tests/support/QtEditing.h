#pragma once
// An operator's editing of a mirrored text field, for the Qt tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "qt/FormView.h"

namespace testsupport {

inline QLineEdit* EditOf(qtui::FormView& view, const std::string& name) {
  auto* edit = qobject_cast<QLineEdit*>(view.WidgetOf(name));
  EXPECT_NE(edit, nullptr) << name;
  return edit;
}

// Select all, then type the keys, as an operator replaces a field's text.
inline void TypeOver(QLineEdit* edit, const QString& keys) {
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, keys);
}

inline void FocusOut(QLineEdit* edit, Qt::FocusReason reason) {
  QFocusEvent event(QEvent::FocusOut, reason);
  QApplication::sendEvent(edit, &event);
}

}  // namespace testsupport
