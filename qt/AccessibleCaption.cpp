#include "qt/AccessibleCaption.h"

#include <QAccessibleWidget>

#include "qt/CaptionLabel.h"
#include "qt/LabelSheet.h"

namespace qtui {

namespace {

class AccessibleCaption : public QAccessibleWidget {
 public:
  explicit AccessibleCaption(CaptionLabel* label)
      : QAccessibleWidget(label, QAccessible::StaticText), label_(label) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name || kind == QAccessible::Value) return label_->text();
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (label_->ActsOnClick()) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (name == pressAction() && label_->ActsOnClick() && label_->isEnabled()) {
      label_->Act();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  CaptionLabel* label_;  // lives as long as its interface: the toolkit drops the one with it
};

// A sheet only paints labels that are children of its window themselves.
class AccessibleSheet : public QAccessibleWidget {
 public:
  explicit AccessibleSheet(LabelSheet* sheet) : QAccessibleWidget(sheet, QAccessible::Pane) {}
  QAccessible::State state() const override {
    QAccessible::State shown = QAccessibleWidget::state();
    shown.invisible = true;
    shown.focusable = false;
    return shown;
  }
};

// Labels and sheets declare no meta-object of their own: the toolkit asks for them under the
// class names of their bases, which the object itself tells apart.
QAccessibleInterface* AccessibleFor(const QString&, QObject* object) {
  if (auto* label = dynamic_cast<CaptionLabel*>(object)) return new AccessibleCaption(label);
  if (auto* sheet = dynamic_cast<LabelSheet*>(object)) return new AccessibleSheet(sheet);
  return nullptr;
}

}  // namespace

void InstallAccessibleCaptions() {
  static const bool installed = (QAccessible::installFactory(AccessibleFor), true);
  (void)installed;
}

}  // namespace qtui
