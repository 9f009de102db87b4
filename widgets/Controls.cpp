#include "widgets/Controls.h"

#include <QToolButton>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

void SelectWholeText(QWidget* field) {
  if (auto* edit = qobject_cast<QLineEdit*>(field))
    edit->selectAll();
  else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
    combo->lineEdit()->selectAll();
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
    spin->selectAll();
}

void FocusField(QWidget* field) {
  if (!field) return;
  // A focus moved by the program reaches the field with no reason a line edit
  // selects for (and none at all while the window is hidden), so select here.
  field->setFocus(Qt::TabFocusReason);
  SelectWholeText(field);
}

EnterChain::EnterChain(QObject* parent, const QList<QWidget*>& fields, std::function<void()> last)
    : QObject(parent), last_(std::move(last)) {
  for (QWidget* f : fields) Append(f);
}

void EnterChain::Append(QWidget* field) {
  fields_.append(field);
  field->installEventFilter(this);
  if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
    combo->lineEdit()->installEventFilter(this);
}

QWidget* EnterChain::FieldOf(QObject* watched) const {
  for (QWidget* f : fields_) {
    if (f == watched) return f;
    if (auto* combo = qobject_cast<QComboBox*>(f); combo && combo->lineEdit() == watched) return f;
  }
  return nullptr;
}

bool EnterChain::eventFilter(QObject* watched, QEvent* event) {
  if (!IsEnter(event)) return false;
  QWidget* field = FieldOf(watched);
  if (!field) return false;
  const int at = IndexOf(field);
  if (at + 1 < fields_.size()) {
    FocusField(fields_.at(at + 1));
  } else if (last_) {
    last_();
  }
  return true;
}

QToolButton* MakeToolButton(QWidget* parent, const char* objectName, const QString& hint,
                            QStyle::StandardPixmap icon, Qt::ToolButtonStyle look) {
  auto* b = Named(new QToolButton(parent), objectName);
  b->setToolTip(hint);
  if (look != Qt::ToolButtonIconOnly || icon == QStyle::SP_CustomBase) b->setText(hint);
  if (icon != QStyle::SP_CustomBase) {
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
  }
  b->setToolButtonStyle(look);
  b->setAutoRaise(true);
  return b;
}
