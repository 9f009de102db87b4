#include "widgets/Controls.h"

#include <QToolButton>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QLineEdit>

#include "app/Formats.h"
#include "app/Seams.h"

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

namespace {

// Enter in the list of offered entries: the entry picked there (if any) goes
// into the drop-down, the list closes and Enter goes on to the drop-down
// itself, so that it does there what it does after any typing (an EnterChain
// moves on) instead of being spent on closing the list.
class OfferedListEnter : public QObject {
 public:
  OfferedListEnter(QComboBox* box, QAbstractItemView* list) : QObject(box), box_(box), list_(list) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != list_ || !IsEnter(event)) return false;
    const QModelIndex picked = list_->currentIndex();
    if (picked.isValid() && list_->selectionModel()->isSelected(picked)) {
      const QString text = picked.data(box_->completer()->completionRole()).toString();
      const int row = box_->findText(text, Qt::MatchFixedString);
      if (row >= 0) box_->setCurrentIndex(row);
      box_->setEditText(text);
    }
    list_->hide();
    const auto* key = static_cast<QKeyEvent*>(event);
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(box_, &again);
    return true;
  }

 private:
  QComboBox* box_;
  QAbstractItemView* list_;
};

}  // namespace

void SuggestWithoutCompleting(QComboBox* box) {
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  QCompleter* completer = box->completer();
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  // Watched after the completer's own filter is installed, so seen first.
  QAbstractItemView* list = completer->popup();
  list->installEventFilter(new OfferedListEnter(box, list));
}

QString SearchText(const QLineEdit* box) {
  const QString text = box->text();
  return text == kSearchPrompt ? QString() : text;
}

QString TypedText(const QKeyEvent* key) {
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  const QString text = key->text();
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return {};  // Backspace, Delete, Escape...
  return text;
}

CharRule NumberChars(bool oneCommaOnly) {
  return [oneCommaOnly](QChar typed, const QString& kept) {
    return FilterNumberChar(typed, kept, oneCommaOnly);
  };
}

namespace {

// Runs `text` through `rule` as if typed at the cursor of `edit`: what the
// rule makes of it, or a null string when it refuses a character.
QString Filtered(const QLineEdit* edit, const QString& text, const CharRule& rule) {
  QString kept = edit->text();
  int at = edit->cursorPosition();
  if (edit->hasSelectedText()) {
    at = edit->selectionStart();
    kept.remove(at, edit->selectedText().size());
  }
  QString out;
  for (QChar c : text) {
    const QChar made = rule(c, kept);
    if (made.isNull()) return {};
    out += made;
    kept.insert(at++, made);
  }
  return out;
}

class CharFilter : public QObject {
 public:
  CharFilter(QLineEdit* edit, CharRule rule) : QObject(edit), edit_(edit), rule_(std::move(rule)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
      // The clipboard goes in as far as the rule takes all of it.
      const QString pasted = Filtered(edit_, ClipboardText(), rule_);
      if (!pasted.isEmpty() && !edit_->isReadOnly()) edit_->insert(pasted);
      return true;
    }
    return FilterTypedKey(edit_, key, rule_);
  }

 private:
  QLineEdit* edit_;
  CharRule rule_;
};

}  // namespace

bool FilterTypedKey(QLineEdit* edit, const QKeyEvent* key, const CharRule& rule) {
  const QString typed = TypedText(key);
  if (typed.isEmpty() || edit->isReadOnly()) return false;
  const QString made = Filtered(edit, typed, rule);
  if (made.isNull()) return true;
  if (made == typed) return false;  // the field types it itself, within its caps
  edit->insert(made);
  return true;
}

void FilterTypedChars(QLineEdit* edit, CharRule rule) {
  edit->installEventFilter(new CharFilter(edit, std::move(rule)));
}

QLineEdit* MaskedPassword(QLineEdit* field) {
  field->setEchoMode(QLineEdit::Password);
  field->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
  return field;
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
