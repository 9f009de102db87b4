#include "widgets/TextCap.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "app/TextLength.h"

namespace {

class CodePointCap : public QValidator {
 public:
  CodePointCap(QLineEdit* edit, int limit) : QValidator(edit), edit_(edit) { SetLimit(limit); }

  void SetLimit(int limit) {
    limit_ = limit;
    allowed_ = std::max<qsizetype>(limit_, CodePoints(edit_->text()));
  }

  State validate(QString& input, int& pos) const override {
    // A text set by the program leaves the field unmodified: it is taken whole
    // and is what the field may keep from now on.
    if (!edit_->isModified()) {
      allowed_ = std::max<qsizetype>(limit_, CodePoints(input));
      return Acceptable;
    }
    // What was typed or pasted ends at the cursor: the excess goes from there
    // backwards, a surrogate pair as one character.
    qsizetype excess = CodePoints(input) - allowed_;
    while (excess > 0 && pos > 0) {
      const int width =
          pos >= 2 && input[pos - 1].isLowSurrogate() && input[pos - 2].isHighSurrogate() ? 2 : 1;
      input.remove(pos - width, width);
      pos -= width;
      --excess;
    }
    if (excess > 0) return Invalid;  // the field keeps what it had
    allowed_ = std::max<qsizetype>(limit_, CodePoints(input));
    return Acceptable;
  }

 private:
  QLineEdit* edit_;
  int limit_ = 0;
  // The cap, or the length of a longer text the program put in as it has
  // been shortened since.
  mutable qsizetype allowed_ = 0;
};

}  // namespace

void CapTextLength(QLineEdit* edit, int limit) {
  edit->setMaxLength(32767);
  if (auto* cap = dynamic_cast<CodePointCap*>(const_cast<QValidator*>(edit->validator())))
    cap->SetLimit(limit);
  else
    edit->setValidator(new CodePointCap(edit, limit));
}
