// The XML of a worksheet (and of its shared strings) as a stream of tags and
// texts, straight from the bytes a workbook program writes (UTF-8). A sheet of
// half a million rows is some 200 MB of such XML; this reads it several times
// faster than a general XML reader, which checks and builds far more than the
// sheet's cells need. What it does not do: DTDs, encodings other than UTF-8.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

namespace prices {

class SheetXml {
 public:
  enum Token { StartTag, EndTag, Text, End };

  explicit SheetXml(QIODevice* device) : device_(device) {}

  // The next tag or text; End once the root element is closed and the rest of
  // the stream read. Throws nothing itself: `Damaged()` tells whether the
  // stream ended before the root was closed or held something no XML holds.
  Token Next();
  bool Damaged() const { return damaged_; }

  // The tag's name without its namespace prefix (StartTag, EndTag).
  QByteArrayView Name() const { return name_; }
  // A start tag that closes itself (<c r="A1"/>): no EndTag follows for it.
  bool SelfClosing() const { return selfClosing_; }
  // An attribute's raw value by its name (prefix aside); empty when absent.
  QByteArrayView Attribute(QByteArrayView name) const;
  // The text with its entities and character references resolved.
  QString TextValue() const;

  // Everything up to the end of the element just started (its children too).
  void SkipElement();

 private:
  // Reads more onto the unread rest; false at the stream's end.
  bool Fill();
  // Where `what` starts at `from` or after it, filling as need be; -1 at the end.
  qsizetype Find(qsizetype from, QByteArrayView what);
  static QByteArrayView LocalName(QByteArrayView name);

  QIODevice* device_;
  QByteArray buf_;
  qsizetype pos_ = 0;
  bool eof_ = false;
  bool damaged_ = false;
  bool started_ = false;
  int depth_ = 0;

  QByteArrayView name_;
  bool selfClosing_ = false;
  QByteArrayView text_;
  bool cdata_ = false;
  struct Attr {
    QByteArrayView name, value;
  };
  Attr attrs_[16];
  int attrCount_ = 0;
};

}  // namespace prices
