#include "prices/PriceChunks.h"

#include <zlib.h>

#include <QChar>
#include <algorithm>
#include <cstring>

namespace prices {

namespace {

void PutVarint(std::string& out, quint64 v) {
  while (v >= 0x80) {
    out.push_back(char((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(char(v));
}

void PutText(std::string& out, std::string_view text) {
  PutVarint(out, text.size());
  out.append(text);
}

// Reads the packed payload from its front, every step bounds-checked: damaged
// bytes end in a failure, never beyond the buffer.
class Reader {
 public:
  Reader(const char* p, size_t n) : p_(p), end_(p + n) {}
  bool Varint(quint64& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (p_ == end_) return false;
      const quint8 b = quint8(*p_++);
      v |= quint64(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Text(std::string_view& text) {
    quint64 n = 0;
    if (!Varint(n) || n > quint64(end_ - p_)) return false;
    text = std::string_view(p_, size_t(n));
    p_ += n;
    return true;
  }
  bool Byte(quint8& b) {
    if (p_ == end_) return false;
    b = quint8(*p_++);
    return true;
  }
  bool AtEnd() const { return p_ == end_; }

 private:
  const char* p_;
  const char* end_;
};

// The first character of `s` and its length in bytes, for valid UTF-8 (the
// arena and the chunks hold only what QString::toUtf8 wrote).
char32_t Decode(const unsigned char* s, size_t n, int& len) {
  const unsigned char b = s[0];
  if (b < 0x80 || n < 2) {
    len = 1;
    return b;
  }
  if (b < 0xE0) {
    len = 2;
    return char32_t(b & 0x1F) << 6 | (s[1] & 0x3F);
  }
  if (b < 0xF0 || n < 4) {
    len = std::min<int>(3, int(n));
    return len < 3 ? 0xFFFD : char32_t(b & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
  }
  len = 4;
  return char32_t(b & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 | char32_t(s[2] & 0x3F) << 6 |
         (s[3] & 0x3F);
}

void Encode(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | c >> 6));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(char(0xE0 | c >> 12));
    out.push_back(char(0x80 | (c >> 6 & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xF0 | c >> 18));
    out.push_back(char(0x80 | (c >> 12 & 0x3F)));
    out.push_back(char(0x80 | (c >> 6 & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

// True when `text` is Latin letters, digits, signs and Cyrillic only: there a
// character's own upper case is the text's (QString::toUpper changes the
// length of no such character), so the words are found without a QString.
bool PlainText(std::string_view text) {
  for (const char ch : text) {
    const auto b = quint8(ch);
    if (b >= 0x80 && (b < 0xD0 || b > 0xD3) && (b & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------ the arena

std::string OfferArena::Utf8Of(const QString& text) {
  return text.toStdString();
}

void OfferArena::Add(const QString& code, const QString& codeN, const QString& brand,
                     const QString& name, const QString& currency, const QString& stock,
                     qint64 price, int days) {
  Record r;
  r.at = bytes_.size();
  const auto put = [this](const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    bytes_.append(utf8.constData(), size_t(utf8.size()));
    return utf8.size();
  };
  // The limits of the texts (60, 60, 60, 250 and 20 characters) keep each
  // within its length field: at most 4 bytes a character.
  r.code = quint16(put(code));
  r.codeN = quint16(put(codeN));
  r.brand = quint16(put(brand));
  r.name = quint16(put(name));
  r.stock = quint8(std::min<qsizetype>(put(stock), 255));
  std::string cur = Utf8Of(currency);
  const auto found = currencyIndex_.find(cur);
  if (found != currencyIndex_.end()) {
    r.currency = found->second;
  } else {
    r.currency = quint32(currencies_.size());
    currencyIndex_.emplace(cur, r.currency);
    currencies_.push_back(std::move(cur));
  }
  r.price = price;
  r.days = days;
  records_.push_back(r);
}

void OfferArena::SortByCode() {
  const char* base = bytes_.data();
  std::sort(records_.begin(), records_.end(), [base](const Record& a, const Record& b) {
    const std::string_view ca(base + a.at + a.code, a.codeN);
    const std::string_view cb(base + b.at + b.code, b.codeN);
    if (const int c = ca.compare(cb)) return c < 0;
    if (a.price != b.price) return a.price < b.price;
    return a.at < b.at;
  });
}

PackedOffer OfferArena::at(qsizetype i) const {
  const Record& r = records_[size_t(i)];
  const char* p = bytes_.data() + r.at;
  PackedOffer o;
  o.code = std::string_view(p, r.code);
  p += r.code;
  o.codeN = std::string_view(p, r.codeN);
  p += r.codeN;
  o.brand = std::string_view(p, r.brand);
  p += r.brand;
  o.name = std::string_view(p, r.name);
  p += r.name;
  o.stock = std::string_view(p, r.stock);
  o.currency = currencies_[r.currency];
  o.price = r.price;
  o.days = r.days;
  return o;
}

// ------------------------------------------------------------ chunks

QByteArray PackChunk(const OfferArena& offers, qsizetype from, qsizetype to) {
  std::string raw;
  raw.reserve(size_t(to - from) * 96);
  raw.push_back(char(kChunkFormat));
  PutVarint(raw, quint64(to - from));
  for (qsizetype i = from; i < to; ++i) {
    const PackedOffer o = offers.at(i);
    PutText(raw, o.code);
    PutText(raw, o.codeN);
    PutText(raw, o.brand);
    PutText(raw, o.name);
    PutText(raw, o.currency);
    PutText(raw, o.stock);
    PutVarint(raw, quint64(o.price) << 1 ^ quint64(o.price >> 63));
    PutVarint(raw, quint64(o.days < 0 ? 0 : qint64(o.days) + 1));
  }
  uLongf size = compressBound(uLong(raw.size()));
  QByteArray out(qsizetype(size), Qt::Uninitialized);
  // The fastest level: a list of half a million offers packs in a fraction of
  // a second, and the chunks still take a third or less of the offers' text.
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), Z_BEST_SPEED);
  out.truncate(qsizetype(size));
  return out;
}

bool UnpackChunk(const QByteArray& data, std::string& inflated, std::vector<PackedOffer>& offers) {
  offers.clear();
  inflated.clear();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = uInt(data.size());
  inflated.resize(size_t(data.size()) * 4 + 256);
  int rc = Z_OK;
  size_t done = 0;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(inflated.data() + done);
    z.avail_out = uInt(inflated.size() - done);
    rc = inflate(&z, Z_NO_FLUSH);
    done = inflated.size() - z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    if (z.avail_out > 0) {  // wanting input it does not have: cut short
      rc = Z_DATA_ERROR;
      break;
    }
    if (inflated.size() > (size_t(64) << 20)) {  // no chunk unpacks this large
      rc = Z_MEM_ERROR;
      break;
    }
    inflated.resize(inflated.size() * 2);
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END || z.avail_in != 0) return false;
  inflated.resize(done);

  Reader r(inflated.data(), inflated.size());
  quint8 format = 0;
  quint64 count = 0;
  if (!r.Byte(format) || format != kChunkFormat || !r.Varint(count) ||
      count > inflated.size())
    return false;
  offers.resize(size_t(count));
  for (PackedOffer& o : offers) {
    quint64 price = 0, days = 0;
    if (!r.Text(o.code) || !r.Text(o.codeN) || !r.Text(o.brand) || !r.Text(o.name) ||
        !r.Text(o.currency) || !r.Text(o.stock) || !r.Varint(price) || !r.Varint(days) ||
        days > quint64(INT32_MAX)) {
      offers.clear();
      return false;
    }
    o.price = qint64(price >> 1) ^ -qint64(price & 1);
    o.days = int(days) - 1;
  }
  if (!r.AtEnd()) {
    offers.clear();
    return false;
  }
  return true;
}

// ------------------------------------------------------------ words

void ForEachWord(std::string_view utf8, int maxChars,
                 const std::function<void(std::string_view)>& f) {
  std::string word;
  if (!PlainText(utf8)) {
    // Other scripts: as the program splits a text it shows (QString's upper
    // case, which may change a character's length).
    const QString upper = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUpper();
    int chars = 0;
    const auto flush = [&] {
      if (!word.empty()) f(word);
      word.clear();
      chars = 0;
    };
    for (qsizetype i = 0; i < upper.size(); ++i) {
      char32_t c = upper[i].unicode();
      if (QChar::isHighSurrogate(c) && i + 1 < upper.size() && upper[i + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(upper[i].unicode(), upper[i + 1].unicode());
        ++i;
      }
      if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
        if (maxChars == 0 || chars < maxChars) Encode(word, c);
        ++chars;
      } else {
        flush();
      }
    }
    flush();
    return;
  }
  int chars = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      ++i;
      if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
        if (maxChars == 0 || chars < maxChars) word.push_back(char(b >= 'a' ? b - 32 : b));
        ++chars;
        continue;
      }
    } else {
      int len = 1;
      const char32_t c = QChar::toUpper(Decode(s + i, n - i, len));
      i += size_t(len);
      if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
        if (maxChars == 0 || chars < maxChars) Encode(word, c);
        ++chars;
        continue;
      }
    }
    if (!word.empty()) f(word);
    word.clear();
    chars = 0;
  }
  if (!word.empty()) f(word);
}

std::vector<std::string> TypedWords(const QString& typed) {
  std::vector<std::string> words;
  const QByteArray utf8 = typed.toUtf8();
  ForEachWord(std::string_view(utf8.constData(), size_t(utf8.size())), 0,
              [&words](std::string_view w) { words.emplace_back(w); });
  return words;
}

namespace {

// `text` upper-cased into `out` character by character, for text that
// PlainText accepts (there that is the text's own upper case).
void UpperPlain(std::string_view text, std::string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(char(b >= 'a' && b <= 'z' ? b - 32 : b));
      ++i;
      continue;
    }
    if (i + 1 < n) {
      // The Cyrillic of the goods' names without a call per letter: а-п,
      // р-я and ѐ-џ to their capitals; the rest through QChar.
      const unsigned char c = s[i + 1];
      if (b == 0xD0 && c >= 0xB0) {
        out.push_back(char(0xD0));
        out.push_back(char(c - 0x20));
        i += 2;
        continue;
      }
      if (b == 0xD1 && c <= 0x9F) {
        out.push_back(char(0xD0));
        out.push_back(char(c <= 0x8F ? c + 0x20 : c - 0x10));
        i += 2;
        continue;
      }
      if (b == 0xD0) {
        out.push_back(char(b));
        out.push_back(char(c));
        i += 2;
        continue;
      }
    }
    int len = 1;
    Encode(out, QChar::toUpper(Decode(s + i, n - i, len)));
    i += size_t(len);
  }
}

}  // namespace

bool HoldsWords(const PackedOffer& offer, const std::vector<std::string>& typed) {
  if (typed.empty()) return true;
  // Most offers of a chunk lack a typed word anywhere in their texts: an
  // upper-cased copy searched for each word turns them away before their
  // words are split.
  if (PlainText(offer.name) && PlainText(offer.brand)) {
    thread_local std::string upper;
    upper.clear();
    UpperPlain(offer.name, upper);
    upper.push_back(' ');
    UpperPlain(offer.brand, upper);
    for (const std::string& t : typed) {
      // Only where a word may start: not right after a Latin letter or a
      // digit (a Cyrillic neighbour is left to the whole check below).
      bool possible = false;
      for (size_t at = upper.find(t); at != std::string::npos && !possible;
           at = upper.find(t, at + 1)) {
        const auto before = at ? quint8(upper[at - 1]) : quint8(' ');
        possible = !((before >= '0' && before <= '9') || (before >= 'A' && before <= 'Z'));
      }
      if (!possible) return false;
    }
  }
  std::vector<bool> found(typed.size(), false);
  size_t left = typed.size();
  const auto see = [&](std::string_view w) {
    for (size_t i = 0; i < typed.size(); ++i)
      if (!found[i] && w.substr(0, typed[i].size()) == typed[i]) {
        found[i] = true;
        --left;
      }
  };
  ForEachWord(offer.name, 0, see);
  if (left) ForEachWord(offer.brand, 0, see);
  return left == 0;
}

void WordChunks::Add(const PackedOffer& offer, int chunk) {
  const auto note = [this, chunk](std::string_view w) {
    auto it = ids_.find(w);
    if (it == ids_.end()) {
      it = ids_.emplace(std::string(w), quint32(words_.size())).first;
      words_.push_back(it->first);
      lastChunk_.push_back(-1);
    }
    const quint32 id = it->second;
    if (lastChunk_[id] == chunk) return;
    lastChunk_[id] = chunk;
    hits_.push_back(quint64(id) << 32 | quint32(chunk));
  };
  ForEachWord(offer.name, kWordChars, note);
  ForEachWord(offer.brand, kWordChars, note);
}

std::vector<WordChunks::Word> WordChunks::Take() {
  // The hits come chunk by chunk; each word's last chunk sizes its bitmap.
  std::vector<Word> out(words_.size());
  for (size_t id = 0; id < words_.size(); ++id) {
    out[id].word = std::string(words_[id]);
    out[id].chunks = QByteArray(qsizetype(lastChunk_[id] / 8 + 1), '\0');
  }
  for (const quint64 hit : hits_) {
    const int chunk = int(quint32(hit));
    char& byte = out[size_t(hit >> 32)].chunks[chunk / 8];
    byte = char(quint8(byte) | 1u << (chunk % 8));
  }
  ids_.clear();
  words_.clear();
  lastChunk_.clear();
  hits_.clear();
  return out;
}

}  // namespace prices
