/*
 * Cuts a UTF-8 XML stream into start tags, end tags and texts, reading the device in blocks into
 * one buffer that holds just the unread tail. Next does the scanning: it uses Find and Fill to
 * bring a whole piece of markup into the buffer, and tracks depth_ to tell when the root has
 * closed. Name, Attribute and the raw text are views into that buffer, valid only until the next
 * Next or SkipElement, because Fill shifts it and can move it. Malformed input sets damaged_
 * instead of throwing, and TextValue decodes the current text only when asked.
 */
#include "prices/SheetXml.h"

#include <cstring>

namespace prices {
namespace {

constexpr qint64 kBlock = 256 * 1024;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void AppendUtf8(QByteArray& out, char32_t u) {
  if (u < 0x80) {
    out += char(u);
  } else if (u < 0x800) {
    out += char(0xC0 | (u >> 6));
    out += char(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += char(0xE0 | (u >> 12));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  } else {
    out += char(0xF0 | (u >> 18));
    out += char(0x80 | ((u >> 12) & 0x3F));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  }
}

}  // namespace

// Drops the bytes before pos_ first, so offsets counted from pos_ stay valid across a fill. The
// UTF-8 byte order mark is stepped over only while no tag has been read and the buffer was empty.
bool SheetXml::Fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    buf_.remove(0, pos_);
    pos_ = 0;
  }
  const qsizetype had = buf_.size();
  buf_.resize(had + kBlock);
  const qint64 got = device_->read(buf_.data() + had, kBlock);
  buf_.resize(had + qMax<qint64>(got, 0));
  if (got <= 0) {
    eof_ = true;
    return false;
  }
  if (!started_ && had == 0 && buf_.startsWith("\xEF\xBB\xBF")) pos_ = 3;
  return true;
}

qsizetype SheetXml::Find(qsizetype from, QByteArrayView what) {
  for (;;) {
    const qsizetype found = QByteArrayView(buf_).sliced(pos_).indexOf(what, from);
    if (found >= 0) return found;
    // Look again from where `what` could still begin once more is read.
    from = qMax<qsizetype>(from, buf_.size() - pos_ - what.size() + 1);
    // With 10 bytes unread and "-->" sought, the next search starts at offset 8, so a match split
    // by the block boundary is still found.
    if (!Fill()) return -1;
  }
}

QByteArrayView SheetXml::LocalName(QByteArrayView name) {
  const qsizetype colon = name.indexOf(':');
  return colon < 0 ? name : name.sliced(colon + 1);
}

QByteArrayView SheetXml::Attribute(QByteArrayView name) const {
  for (int i = 0; i < attrCount_; ++i)
    if (LocalName(attrs_[i].name) == name) return attrs_[i].value;
  return {};
}

SheetXml::Token SheetXml::Next() {
  for (;;) {
    if (pos_ >= buf_.size() && !Fill()) {
      // Running out is normal only after the root opened and closed; an empty stream, or one cut
      // inside an element, is marked damaged.
      if (!started_ || depth_ != 0) damaged_ = true;
      return End;
    }
    if (buf_[pos_] != '<') {
      const qsizetype lt = Find(0, "<");
      // With no later '<', the rest of the stream is the text.
      const qsizetype length = lt < 0 ? buf_.size() - pos_ : lt;
      text_ = QByteArrayView(buf_).sliced(pos_, length);
      cdata_ = false;
      pos_ += length;
      if (depth_ > 0) return Text;
      continue;  // blanks around the root element
    }
    // Enough bytes to tell the kinds of markup apart.
    while (buf_.size() - pos_ < 9 && Fill()) {
    }
    // Nine bytes is the length of "<![CDATA[", the longest opening told apart below.
    const QByteArrayView at = QByteArrayView(buf_).sliced(pos_);
    const char second = at.size() > 1 ? at[1] : '\0';
    if (second != '?' && second != '!' && second != '/') {
      // A start tag, by far the most frequent: below.
    } else if (at.startsWith("<?")) {
      const qsizetype end = Find(2, "?>");
      if (end < 0) return damaged_ = true, End;
      pos_ += end + 2;
      continue;
    } else if (at.startsWith("<!--")) {
      const qsizetype end = Find(4, "-->");
      if (end < 0) return damaged_ = true, End;
      pos_ += end + 3;
      continue;
    } else if (at.startsWith("<![CDATA[")) {
      const qsizetype end = Find(9, "]]>");
      if (end < 0) return damaged_ = true, End;
      // CDATA text is taken raw, and cdata_ keeps TextValue from resolving entities in it.
      text_ = QByteArrayView(buf_).sliced(pos_ + 9, end - 9);
      cdata_ = true;
      pos_ += end + 3;
      if (depth_ > 0) return Text;
      continue;
    } else if (at.startsWith("<!")) {
      const qsizetype end = Find(2, ">");
      if (end < 0) return damaged_ = true, End;
      pos_ += end + 1;
      continue;
    } else if (at.startsWith("</")) {
      const qsizetype end = Find(2, ">");
      if (end < 0) return damaged_ = true, End;
      name_ = LocalName(QByteArrayView(buf_).sliced(pos_ + 2, end - 2).trimmed());
      pos_ += end + 1;
      // An end tag with no open element ends the stream as damaged.
      if (--depth_ < 0) return damaged_ = true, End;
      return EndTag;
    }

    // A start tag: its end is the first '>' outside the quoted attribute values.
    qsizetype end = 1;
    // The quote state and end survive a fill because both count from pos_; p is taken again on
    // each pass because the buffer may have moved.
    char quote = 0;
    for (;;) {
      const char* p = buf_.constData() + pos_;
      const qsizetype n = buf_.size() - pos_;
      while (end < n) {
        const char c = p[end];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
        ++end;
      }
      if (end < n) break;
      if (!Fill()) return damaged_ = true, End;
    }
    const char* p = buf_.constData() + pos_;
    qsizetype i = 1;
    while (i < end && !IsSpace(p[i]) && p[i] != '/') ++i;
    name_ = LocalName(QByteArrayView(p + 1, i - 1));
    // For a self-closing tag, the '/' is left out of the attribute scan and depth_ stays as it is.
    selfClosing_ = p[end - 1] == '/';
    const qsizetype attrsEnd = selfClosing_ ? end - 1 : end;
    attrCount_ = 0;
    while (i < attrsEnd) {
      while (i < attrsEnd && IsSpace(p[i])) ++i;
      const qsizetype nameStart = i;
      while (i < attrsEnd && p[i] != '=' && !IsSpace(p[i])) ++i;
      const QByteArrayView attrName(p + nameStart, i - nameStart);
      while (i < attrsEnd && p[i] != '"' && p[i] != '\'') ++i;
      if (i >= attrsEnd) break;
      const char q = p[i++];
      const qsizetype valueStart = i;
      while (i < attrsEnd && p[i] != q) ++i;
      // Attributes past the sixteenth are scanned over but not kept.
      if (attrCount_ < int(std::size(attrs_)))
        attrs_[attrCount_++] = {attrName, QByteArrayView(p + valueStart, i - valueStart)};
      ++i;
    }
    pos_ += end + 1;
    started_ = true;
    if (!selfClosing_) ++depth_;
    return StartTag;
  }
}

void SheetXml::SkipElement() {
  if (selfClosing_) return;
  // Counts nested starts against ends, leaving self-closing ones aside, and stops early if the
  // stream ends.
  int depth = 1;
  while (depth > 0) {
    switch (Next()) {
      case StartTag:
        if (!selfClosing_) ++depth;
        break;
      case EndTag:
        --depth;
        break;
      case End:
        return;
      case Text:
        break;
    }
  }
}

QString SheetXml::TextValue() const {
  // Text with no '&' and no CR needs no decoding, and CDATA is never decoded.
  if (cdata_ || (!text_.contains('&') && !text_.contains('\r'))) return QString::fromUtf8(text_);
  QByteArray out;
  out.reserve(text_.size());
  const qsizetype n = text_.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = text_[i];
    if (c == '\r') {
      // Line ends read as LF, CR LF and a lone CR alike.
      out += '\n';
      if (i + 1 < n && text_[i + 1] == '\n') ++i;
      continue;
    }
    if (c != '&') {
      out += c;
      continue;
    }
    const qsizetype semi = text_.indexOf(';', i);
    // An '&' with no ';' within 12 bytes is copied as it stands, as is any unknown entity.
    if (semi < 0 || semi - i > 12) {
      out += c;
      continue;
    }
    const QByteArrayView entity = text_.sliced(i + 1, semi - i - 1);
    bool known = true;
    if (entity == "lt") {
      out += '<';
    } else if (entity == "gt") {
      out += '>';
    } else if (entity == "amp") {
      out += '&';
    } else if (entity == "quot") {
      out += '"';
    } else if (entity == "apos") {
      out += '\'';
    } else if (entity.startsWith('#')) {
      bool ok = false;
      const uint code = entity.startsWith("#x") || entity.startsWith("#X")
                            ? QByteArray(entity.sliced(2).data(), entity.size() - 2).toUInt(&ok, 16)
                            : QByteArray(entity.sliced(1).data(), entity.size() - 1).toUInt(&ok, 10);
      // References to 0 or past U+10FFFF stay literal. &#x20AC; is 8364 and goes out as the bytes
      // E2 82 AC.
      known = ok && code > 0 && code <= 0x10FFFF;
      if (known) AppendUtf8(out, char32_t(code));
    } else {
      known = false;
    }
    if (!known) {
      out += c;
      continue;
    }
    i = semi;
  }
  return QString::fromUtf8(out);
}

}  // namespace prices
