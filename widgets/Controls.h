// Small pieces every window is built from: a control named as the window's
// tests and layouts find it, the Enter key, a slot run as one user action, the
// chain of fields that Enter walks through, the focus moved into a field and
// the fields that take only some characters.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <functional>

#include "widgets/ErrorHandler.h"

// Gives `widget` its object name and returns it, so a control is made, named
// and placed in one expression.
template <typename W>
W* Named(W* widget, const char* objectName) {
  widget->setObjectName(QString::fromLatin1(objectName));
  return widget;
}

class QComboBox;
class QLineEdit;
class QToolButton;

// A flat button of a window's tool bar, named, with `hint` as its tool tip and
// a standard icon (none for QStyle::SP_CustomBase). `look` says whether it
// shows the icon only or the hint as its text too (beside or under the icon,
// or alone).
QToolButton* MakeToolButton(QWidget* parent, const char* objectName, const QString& hint,
                            QStyle::StandardPixmap icon,
                            Qt::ToolButtonStyle look = Qt::ToolButtonIconOnly);

// Makes `field` a password field: each character typed shows as "*", the
// same in every window whatever the style's own mask is. Returns the field.
QLineEdit* MaskedPassword(QLineEdit* field);

// The prompt a search box shows until the user types into it.
inline const QString kSearchPrompt = QStringLiteral("Пошук...");
// What the user typed into a search box: its text, or "" while it still shows
// the prompt, so that a key that types nothing searches for nothing.
QString SearchText(const QLineEdit* box);

// Makes a drop-down editable, suggesting rather than completing: the entries
// that begin with what is typed are offered in a list under the field, while
// the field keeps what was typed. Enter keeps it unless an offered entry was
// taken (picked with an arrow key, or clicked). A typed text never becomes an
// entry of the list. Every drop-down the user may type into is made so here.
void SuggestWithoutCompleting(QComboBox* box);

// What an editor window was opened for: a new record or a change of one
// (1 and 2 wherever a number stands for them).
enum class EditMode { New = 1, Change = 2 };

// Return or the keypad's Enter.
inline bool IsEnter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
// A key press of Return or Enter.
inline bool IsEnter(const QEvent* event) {
  return event->type() == QEvent::KeyPress && IsEnter(static_cast<const QKeyEvent*>(event));
}

// Runs a window's slot as one user action (RunGuarded): an error ends the
// action and is shown, the window stays.
template <typename Window>
void Guarded(Window* window, void (Window::*action)()) {
  RunGuarded([window, action] { (window->*action)(); });
}

// Selects the whole text of a single-line field (a line edit, an editable
// combo box, a spin box); other controls are left as they are.
void SelectWholeText(QWidget* field);
// Moves the focus into `field` the way Tab does: a single-line field gets its
// whole text selected, so that what the user types replaces what it showed.
// Works before the window shows too (the field has the focus when it does).
void FocusField(QWidget* field);

// The text a key press types into a field, or "" for the keys that edit,
// move, close or run a shortcut (Backspace, Delete, arrows, Home, Escape,
// Enter, Ctrl+A, Ctrl+C...), which a filtered field leaves to itself.
QString TypedText(const QKeyEvent* key);

// What a filtered field makes of a character typed into it, given the text
// it keeps (its text without the selection the character replaces): the
// character to put in, or a null QChar to refuse it.
using CharRule = std::function<QChar(QChar typed, const QString& kept)>;
// Digits and one kind of decimal comma ("." becomes ","); `oneCommaOnly`
// refuses a second comma.
CharRule NumberChars(bool oneCommaOnly);

// Applies `rule` to one key press into `edit`. True when the key was dealt
// with here (refused, or what the rule made of it inserted); false leaves the
// key to the field, as for every key that types nothing.
bool FilterTypedKey(QLineEdit* edit, const QKeyEvent* key, const CharRule& rule);
// Lets only what `rule` allows be typed or pasted (Ctrl+V, Shift+Insert) into
// `edit`; every other key works as in any field. Enter is left alone, so a
// filtered field may belong to an EnterChain.
void FilterTypedChars(QLineEdit* edit, CharRule rule);

// Enter in a field of the chain moves the focus to the next field (FocusField:
// its text selected); Enter in the last one runs `last` (usually the window's
// save button). Keys of fields outside the chain pass untouched. An editable combo box is reached through
// its line edit, which is watched with it.
class EnterChain : public QObject {
 public:
  explicit EnterChain(QObject* parent) : QObject(parent) {}
  EnterChain(QObject* parent, const QList<QWidget*>& fields, std::function<void()> last = {});

  void Append(QWidget* field);
  void SetLast(std::function<void()> last) { last_ = std::move(last); }
  // The chain's field that `watched` belongs to, or null.
  QWidget* FieldOf(QObject* watched) const;
  int IndexOf(QWidget* field) const { return int(fields_.indexOf(field)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QWidget*> fields_;
  std::function<void()> last_;
};
