// The packed form of a price list: its offers sorted by normalised code and
// cut into chunks of a few hundred, each chunk's offers written one after
// another and compressed; and the words of the offers' names and makers with
// the chunks that hold them. PriceStore keeps chunks and words in the
// database; here is only the packing, the unpacking and the words, with no
// statement of the database.
//
// A chunk as stored: the zlib stream of
//   a format byte (kChunkFormat), the number of offers (varint), then per
//   offer code, normalised code, maker, name, currency, stock (each its UTF-8
//   length as a varint, then the bytes), price in ten-thousandths (zigzag
//   varint) and delivery days plus one (varint; 0 when unknown).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace prices {

inline constexpr quint8 kChunkFormat = 1;
// Offers in a chunk: few enough that a search by code reads little beyond the
// offers it shows, enough that a list is a thousand rows, not half a million.
inline constexpr int kOffersPerChunk = 512;
// A chunk's packed bytes travel as one parameter of a statement, which holds
// at most 32,765 bytes; a chunk that packs larger is cut in two.
inline constexpr int kMaxChunkBytes = 32000;
// The longest word kept for the search (the words' column), in characters.
inline constexpr int kWordChars = 60;

// One offer as packed: views of UTF-8 bytes held elsewhere.
struct PackedOffer {
  std::string_view code;  // as the supplier writes it
  std::string_view codeN;  // normalised
  std::string_view brand;
  std::string_view name;
  std::string_view currency;
  std::string_view stock;
  qint64 price = 0;  // ten-thousandths
  int days = -1;     // -1 when the list does not tell
};

// The offers of one import held compactly: every text in one arena of UTF-8
// bytes, each offer a small record of lengths and numbers. Half a million
// offers take about a tenth of what a QString per field would.
class OfferArena {
 public:
  // The texts already cut to their limits.
  void Add(const QString& code, const QString& codeN, const QString& brand, const QString& name,
           const QString& currency, const QString& stock, qint64 price, int days);
  qsizetype size() const { return qsizetype(records_.size()); }
  // By the normalised code's bytes (the database's order of its codes), then
  // by price, then as read.
  void SortByCode();
  PackedOffer at(qsizetype i) const;

 private:
  struct Record {
    quint64 at = 0;  // the first text's place in bytes_
    quint16 code = 0, codeN = 0, brand = 0, name = 0;  // lengths in bytes
    quint8 stock = 0;
    quint32 currency = 0;  // index into currencies_
    qint32 days = -1;
    qint64 price = 0;
  };
  std::string Utf8Of(const QString& text);
  std::string bytes_;
  std::vector<Record> records_;
  std::vector<std::string> currencies_;
  std::unordered_map<std::string, quint32> currencyIndex_;
};

// The offers [from, to) of a sorted arena as a chunk's stored bytes.
QByteArray PackChunk(const OfferArena& offers, qsizetype from, qsizetype to);

// A chunk's stored bytes back as offers, their texts held in `inflated`.
// False (and no offers) when the bytes are damaged or of an unknown format.
bool UnpackChunk(const QByteArray& data, std::string& inflated, std::vector<PackedOffer>& offers);

// The words a search finds by, as the program splits a name: runs of letters,
// digits and combining marks of the upper-cased text, in UTF-8, each cut to
// `maxChars` characters (0: whole). `f` hears every word in order.
void ForEachWord(std::string_view utf8, int maxChars, const std::function<void(std::string_view)>& f);
// The same of a typed text: its words, upper-cased, in UTF-8, whole.
std::vector<std::string> TypedWords(const QString& typed);
// True when every one of `typed` begins a word of the offer's name or maker.
bool HoldsWords(const PackedOffer& offer, const std::vector<std::string>& typed);

// The words of a list's names and makers with the chunks that hold each, as
// the chunks are made in order (Add with a chunk's number, 0 up, ascending).
class WordChunks {
 public:
  void Add(const PackedOffer& offer, int chunk);
  // Every word once, with its chunks as a bitmap: bit n (n % 8 of byte n / 8)
  // set when chunk n holds the word; no trailing zero bytes.
  struct Word {
    std::string word;
    QByteArray chunks;
  };
  std::vector<Word> Take();

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, quint32, Hash, std::equal_to<>> ids_;
  std::vector<std::string_view> words_;  // by id, views of ids_' keys
  std::vector<int> lastChunk_;           // by id
  std::vector<quint64> hits_;            // id << 32 | chunk, each pair once
};

// Whether bit `chunk` of a word's bitmap is set.
inline bool ChunkInBitmap(const QByteArray& bitmap, int chunk) {
  const qsizetype byte = chunk / 8;
  return byte < bitmap.size() && (quint8(bitmap[byte]) >> (chunk % 8) & 1u);
}

}  // namespace prices
