/*
 * Wraps the Firebird object interface for the rest of the program. DbLink holds one attachment and
 * tells its registered clients (transactions, queries) before it detaches. DbTransaction starts a
 * read-committed or snapshot transaction on it. DbQuery turns ":Name" parameters into "?",
 * prepares statements through a small most-recently-used cache, builds the input message from the
 * values' own types, and reads result rows out of one row buffer. DbScript splits a script and
 * runs each statement in a transaction of its own, and DataModule bundles one link with its
 * transaction, query and script behind a process-wide pointer. Every engine call goes through
 * Call, so engine failures reach callers as DatabaseError.
 */
#include "app/Database.h"

#include <firebird/Interface.h>
#include <ibase.h>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "app/DbErrors.h"
#include "app/Formats.h"
#include "app/SqlScanner.h"
#include "app/TextLength.h"

using namespace Firebird;

namespace {

// SQL dialect 3, used both when preparing statements and when creating a database.
constexpr unsigned kDialect = 3;
constexpr unsigned kOctetsCharSet = 1;
constexpr unsigned kUtf8CharSet = 4;
constexpr size_t kStatementCacheSize = 32;
// The most a text parameter of a message can carry (a VARCHAR's length is 16 bits
// and the engine keeps two bytes of its 32,767 for itself).
constexpr qsizetype kMaxTextBytes = 32765;
// The widest UTF8 VARCHAR: what a search text is widened to.
constexpr qsizetype kWideTextChars = kMaxTextBytes / 4;
const QDate kFirebirdEpoch(1858, 11, 17);

// The master interface is fetched once; a function-local static is initialised only once, even
// when several threads call this.
IMaster* Master() {
  static IMaster* master = fb_get_master_interface();
  return master;
}

// The engine's formatted message is cut to what fits in 2048 bytes.
QString StatusText(const IStatus* status) {
  char buf[2048];
  Master()->getUtilInterface()->formatStatus(buf, sizeof buf, const_cast<IStatus*>(status));
  return QString::fromUtf8(buf).trimmed();
}

// The codes and arguments of a status vector, walked by its argument tags.
EngineStatus ReadStatus(const IStatus* status) {
  EngineStatus s;
  s.text = StatusText(status);
  const intptr_t* v = const_cast<IStatus*>(status)->getErrors();
  // The vector is a run of tag/value pairs ending at isc_arg_end. isc_arg_cstring alone carries
  // two values (a length, then a pointer), so each case must advance past exactly its own values,
  // or the walk loses step.
  while (v && *v != isc_arg_end) {
    const intptr_t tag = *v++;
    switch (tag) {
      case isc_arg_gds:
        s.codes << qint64(*v++);
        break;
      case isc_arg_string:
      case isc_arg_interpreted:
        s.strings << QString::fromUtf8(reinterpret_cast<const char*>(*v++));
        break;
      case isc_arg_cstring: {
        const int length = int(*v++);
        s.strings << QString::fromUtf8(reinterpret_cast<const char*>(*v++), length);
        break;
      }
      case isc_arg_number:
        s.numbers << qint64(*v++);
        break;
      case isc_arg_unix:
        s.osErrors << int(*v++);
        break;
      // Every other tag is taken to carry one value, which is skipped.
      default:  // SQL state, Windows and other system codes, warnings
        ++v;
        break;
    }
  }
  return s;
}

// Runs a call of the Firebird interface and turns its failure into DatabaseError.
template <typename F>
auto Call(F&& f) -> decltype(f(std::declval<ThrowStatusWrapper*>())) {
  // Every call gets a fresh status object, disposed on both the success and the failure path.
  ThrowStatusWrapper status(Master()->getStatus());
  try {
    // The void case needs its own branch because there is no result to return.
    if constexpr (std::is_void_v<decltype(f(&status))>) {
      f(&status);
      status.dispose();
    } else {
      auto r = f(&status);
      status.dispose();
      return r;
    }
  } catch (const FbException& e) {
    // The status is read before it is disposed, because the exception's status belongs to it.
    EngineStatus s = ReadStatus(e.getStatus());
    status.dispose();
    throw MakeEngineError(s);
  }
}

// A function-local static, so the pointer starts as null before any module is registered.
DataModule*& CurrentModule() {
  static DataModule* module = nullptr;
  return module;
}

// Splits "… :Name …" into the engine's "?" form, skipping literals and
// comments; `marks` gets the place of every "?" in the result.
void ParseParameters(const QString& sql, QString* out, QStringList* names,
                     std::vector<int>* occurrences, std::vector<int>* marks) {
  out->clear();
  names->clear();
  occurrences->clear();
  marks->clear();
  SqlScanner scanner(sql);
  SqlPiece piece;
  // The names seen, by their upper case: a statement of a few hundred
  // parameters (a block of many rows' inserts) is parsed in linear time.
  QHash<QString, int> seen;
  while (scanner.Next(&piece)) {
    if (piece.kind != SqlPiece::Parameter) {
      *out += QStringView(sql).mid(piece.start, piece.length);
      continue;
    }
    const QString name = scanner.ParameterName(piece);
    // Names are matched without regard to case, so ":Id" and ":ID" share one value. For example "A
    // = :x OR B = :X" gives "A = ? OR B = ?", names ["x"], occurrences [0, 0], and marks at the
    // places of the two "?".
    int index = seen.value(name.toUpper(), -1);
    if (index < 0) {
      index = int(names->size());
      names->append(name);
      seen.insert(name.toUpper(), index);
    }
    // occurrences has one entry per "?" in the output, naming the distinct parameter that fills
    // it. The input message is built per occurrence, not per name.
    occurrences->push_back(index);
    marks->push_back(int(out->size()));
    *out += u'?';
  }
}

}  // namespace

// A non-negative scale means a whole number times a power of ten, shown through the general number
// format. A scale of 0 is the plain integer.
QString DecimalText(qint64 value, int scale) {
  if (scale >= 0) {
    if (scale == 0) return QString::number(value);
    return GeneralNumberText(double(value) * std::pow(10.0, scale));
  }
  const bool negative = value < 0;
  // The magnitude is taken as unsigned so that negating the smallest qint64 does not overflow.
  QString digits = QString::number(negative ? -(quint64)value : (quint64)value);
  const int places = -scale;
  // Zeros are padded in front so there is at least one whole digit. value -5 with scale -2 gives
  // "005", whole part "0", fraction "05", and the result "-0" + separator + "05".
  if (digits.size() <= places) digits = QString(places - digits.size() + 1, u'0') + digits;
  QString text = digits.left(digits.size() - places);
  QString frac = digits.right(places);
  while (frac.endsWith(u'0')) frac.chop(1);
  if (!frac.isEmpty()) text += kDecimalSeparator + frac;
  if (negative && text != u"0") text.prepend(u'-');
  return text;
}

namespace {

// The shortest decimal that reads back as `d`, as an integer and a (negative)
// scale: 1.2345 gives 12345 and -4. So the engine stores exactly what the user
// typed, rounding only where the column has fewer places. False when the value
// does not fit (infinite, or too large or small for 18 digits).
bool ScaledDecimal(double d, qint64* value, int* scale) {
  // NaN and the infinities cannot be written as a scaled integer, so the caller sends them as
  // DOUBLE.
  if (!std::isfinite(d)) return false;
  char buf[64];
  // Scientific form with no precision given yields the shortest digits that read back as the same
  // double.
  const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  if (r.ec != std::errc()) return false;
  const std::string_view text(buf, size_t(r.ptr - buf));  // "-1.2345e+00"
  const size_t e = text.find('e');
  if (e == std::string_view::npos) return false;
  qint64 mantissa = 0;
  int digits = 0;
  // The sign and the decimal point are skipped, so only the significant digits build the mantissa.
  // "-1.2345e+00" gives mantissa 12345 from 5 digits.
  for (char c : text.substr(0, e)) {
    if (c < '0' || c > '9') continue;
    mantissa = mantissa * 10 + (c - '0');
    ++digits;
  }
  int exponent = 0;
  // The exponent's "+" is skipped by hand because from_chars does not accept a leading plus sign.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  // For 1.2345 the exponent 0 and 5 digits give s = 0 - 4 = -4. For 1500.0 ("1.5e+03") s = 3 - 1 =
  // 2.
  int s = exponent - (digits - 1);
  // Whole tens of a large number: shift them into the integer while it fits.
  while (s > 0 && mantissa < 100000000000000000LL) {
    mantissa *= 10;
    --s;
  }
  // Trailing zeros of the mantissa are moved into the scale. Zero stays 0 with scale 0 because the
  // loop stops at mantissa 0.
  while (s < 0 && mantissa != 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    ++s;
  }
  // Only a scale between 0 and -18 is accepted. 1e-20 gives s = -20 and is sent as a DOUBLE
  // instead.
  if (s > 0 || s < -18) return false;
  *value = text[0] == '-' ? -mantissa : mantissa;
  *scale = s;
  return true;
}

// Bytes travel as they are (character set OCTETS): packed data, not a text.
bool IsBytes(const DbValue& v) {
  return v.typeId() == QMetaType::QByteArray;
}

bool IsNumberOrDate(const DbValue& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::QDate:
      return true;
    default:
      return false;
  }
}

QString ParameterLabel(const QString& name) {
  return QStringLiteral("параметр :") + name;
}

// How many characters a described text parameter holds.
qsizetype CharCapacity(unsigned byteLength, unsigned charSet) {
  // The engine describes a text parameter's length in bytes, and UTF8 takes up to 4 bytes per
  // character. A UTF8 VARCHAR(10) is described as 40 bytes, which holds 10 characters.
  switch (charSet) {
    case kUtf8CharSet:
      return byteLength / 4;
    case 3:  // UNICODE_FSS, the system tables' set
      return byteLength / 3;
    default:
      return byteLength;
  }
}

// Reads the raw integer of a SHORT, LONG or INT64 field without applying its scale. Any type other
// than SHORT or LONG is read as 8 bytes.
qint64 ReadInteger(const unsigned char* p, unsigned type) {
  switch (type) {
    case SQL_SHORT: {
      qint16 v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case SQL_LONG: {
      qint32 v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: {
      qint64 v;
      std::memcpy(&v, p, 8);
      return v;
    }
  }
}

// A Firebird DATE counts days from 17 November 1858.
QDate ReadDate(const unsigned char* p) {
  qint32 days;
  std::memcpy(&days, p, 4);
  return kFirebirdEpoch.addDays(days);
}

// A Firebird TIME counts tenths of a millisecond since midnight, so dividing by 10 gives
// milliseconds.
QTime ReadTime(const unsigned char* p) {
  quint32 t;
  std::memcpy(&t, p, 4);
  return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

}  // namespace

// ---------------------------------------------------------------- DbLink

DbLink::DbLink() = default;

// Destroying the link closes it, which first tells its clients to drop their handles.
DbLink::~DbLink() {
  Close();
}

void DbLink::SetLogin(const QString& user, const QString& password) {
  user_ = user;
  password_ = password;
}

// Builds the attachment's parameter block. Creating a database adds the page size, the UTF8
// default character set and the dialect on top of the login parameters.
std::vector<unsigned char> DbLink::BuildDpb(bool create) const {
  return Call([&](ThrowStatusWrapper* st) {
    IXpbBuilder* dpb =
        Master()->getUtilInterface()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
    // The database path is sent as UTF-8, which is how Attach encodes databaseName_.
    dpb->insertTag(st, isc_dpb_utf8_filename);
    // An empty user or password is left out of the block rather than sent empty.
    if (!user_.isEmpty()) dpb->insertString(st, isc_dpb_user_name, user_.toUtf8().constData());
    if (!password_.isEmpty())
      dpb->insertString(st, isc_dpb_password, password_.toUtf8().constData());
    // The connection's character set is UTF8, so the engine delivers text as UTF-8, which is what
    // the Field readers decode and how the input message sends text.
    dpb->insertString(st, isc_dpb_lc_ctype, "UTF8");
    if (create) {
      dpb->insertInt(st, isc_dpb_page_size, 16384);
      dpb->insertString(st, isc_dpb_set_db_charset, "UTF8");
      dpb->insertInt(st, isc_dpb_sql_dialect, int(kDialect));
    }
    const unsigned char* b = dpb->getBuffer(st);
    std::vector<unsigned char> bytes(b, b + dpb->getBufferLength(st));
    dpb->dispose();
    return bytes;
  });
}

void DbLink::Open() {
  Attach(false);
}

void DbLink::CreateDatabase() {
  Attach(true);
}

void DbLink::Attach(bool create) {
  // Any previous attachment is closed first, so a link never holds two attachments.
  Close();
  const std::vector<unsigned char> dpb = BuildDpb(create);
  const QByteArray name = databaseName_.toUtf8();
  attachment_ = Call([&](ThrowStatusWrapper* st) {
    IProvider* provider = Master()->getDispatcher();
    IAttachment* a = nullptr;
    try {
      a = create ? provider->createDatabase(st, name.constData(), unsigned(dpb.size()), dpb.data())
                 : provider->attachDatabase(st, name.constData(), unsigned(dpb.size()), dpb.data());
    } catch (...) {
      // The provider is released on both paths, and the exception is rethrown so Call can turn it
      // into DatabaseError.
      provider->release();
      throw;
    }
    provider->release();
    return a;
  });
}

void DbLink::Close() {
  if (!attachment_) return;
  // Clients are told before the detach so they release cursors, statements and transactions while
  // the attachment still exists.
  for (DbLinkClient* c : clients_) c->LinkClosing();
  try {
    Call([&](ThrowStatusWrapper* st) { attachment_->detach(st); });
  } catch (const DatabaseError&) {
    // A broken connection cannot be detached; dropping the handle is all we can do.
    attachment_->release();
  }
  attachment_ = nullptr;
}

// Reads the attachment into a local first, then asks the engine to make the running operation
// fail. It does not go through Call, so no error reaches the caller.
void DbLink::CancelRunning() {
  IAttachment* attachment = attachment_;
  if (!attachment) return;
  ThrowStatusWrapper status(Master()->getStatus());
  try {
    attachment->cancelOperation(&status, fb_cancel_raise);
  } catch (const FbException&) {
    // Nothing was running at that moment: there is nothing to stop.
  }
  status.dispose();
}

// Every use of the attachment goes through here, so working on a closed link throws a
// DatabaseError that names the path.
IAttachment* DbLink::Attachment() const {
  if (!attachment_)
    throw DatabaseError(
        QStringLiteral("Немає з'єднання з базою даних (%1)")
            .arg(databaseName_.isEmpty() ? QStringLiteral("шлях не задано") : databaseName_));
  return attachment_;
}

// ---------------------------------------------------------------- DbTransaction

DbTransaction::DbTransaction(DbLink& link) : link_(link) {
  // Registering with the link lets it roll this transaction back when the link closes.
  link_.AddClient(this);
}

DbTransaction::~DbTransaction() {
  Rollback();
}

void DbTransaction::Start(Isolation isolation) {
  // Starting an active transaction again does nothing, so Execute can call Start without checking.
  if (handle_) return;
  IAttachment* att = link_.Attachment();
  // Both parameter blocks are write transactions with nowait, so a lock conflict fails at once
  // instead of waiting. Read committed with rec_version reads the latest committed version of each
  // row. Concurrency is a snapshot fixed when the transaction starts.
  static const unsigned char readCommitted[] = {
      isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
  static const unsigned char snapshot[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency,
                                           isc_tpb_nowait};
  const bool rc = isolation == Isolation::ReadCommitted;
  const unsigned char* tpb = rc ? readCommitted : snapshot;
  const unsigned length = rc ? sizeof readCommitted : sizeof snapshot;
  handle_ = Call([&](ThrowStatusWrapper* st) { return att->startTransaction(st, length, tpb); });
}

void DbTransaction::Commit() {
  if (!handle_) return;
  ITransaction* t = handle_;
  Call([&](ThrowStatusWrapper* st) { t->commit(st); });
  // The handle is cleared only after a successful commit. When the commit throws, the transaction
  // stays active so the caller can roll it back, as EndRead does.
  handle_ = nullptr;
}

void DbTransaction::Rollback() {
  if (!handle_) return;
  try {
    Call([&](ThrowStatusWrapper* st) { handle_->rollback(st); });
  } catch (const DatabaseError&) {
    // When the rollback fails the handle is released anyway, so the object ends up inactive in
    // every case.
    handle_->release();
  }
  handle_ = nullptr;
}

void DbTransaction::LinkClosing() {
  // held_ is cleared so the transaction no longer counts as held once the link it belonged to is
  // gone.
  held_ = false;
  Rollback();
}

// ---------------------------------------------------------------- DbQuery

struct DbQuery::Prepared {
  // One "?" of the prepared statement as the engine described it. The Overflow check and the error
  // messages use this description, while the input message itself is built from the values.
  struct Input {
    unsigned type = 0;  // without the null bit
    unsigned length = 0;
    unsigned charSet = 0;
  };
  QString text;
  IStatement* statement = nullptr;
  unsigned type = 0;
  std::vector<Input> inputs;  // per "?", as the engine described it
  // Each cached statement owns its engine statement and releases it when it leaves the cache.
  ~Prepared() {
    if (statement) statement->release();
  }
};

DbQuery::DbQuery(DbLink& link, DbTransaction& transaction)
    : link_(link), transaction_(transaction) {
  // Registering with the link lets it free this query's cursor and statements when the link
  // closes.
  link_.AddClient(this);
}

DbQuery::~DbQuery() {
  FreeStatements();
}

void DbQuery::FreeStatements() {
  if (cursor_) {
    cursor_->release();
    cursor_ = nullptr;
  }
  if (outMeta_) {
    outMeta_->release();
    outMeta_ = nullptr;
  }
  // Clearing the cache releases every prepared statement, so they must be prepared again on the
  // next run.
  cache_.clear();
  eof_ = true;
}

void DbQuery::LinkClosing() {
  FreeStatements();
}

void DbQuery::Unprepare() {
  Close();
  FreeStatements();
}

void DbQuery::EndRead() {
  // Closing a read cursor ends its transaction unless the transaction is held or already gone. A
  // failed commit is rolled back, so the transaction is never left half-finished.
  if (transaction_.Held() || !transaction_.Active()) return;
  try {
    transaction_.Commit();
  } catch (const DatabaseError&) {
    transaction_.Rollback();
  }
}

void DbQuery::Close() {
  // The flag is captured before the cursor is cleared, because EndRead must run only when a read
  // was actually closed.
  const bool wasReading = cursor_ != nullptr;
  if (cursor_) {
    IResultSet* c = cursor_;
    cursor_ = nullptr;
    try {
      Call([&](ThrowStatusWrapper* st) { c->close(st); });
    } catch (const DatabaseError&) {
      c->release();
    }
  }
  if (outMeta_) {
    outMeta_->release();
    outMeta_ = nullptr;
  }
  eof_ = true;
  // Only a cursor that was open ends the transaction. Closing a query that only executed leaves
  // its transaction open.
  if (wasReading) EndRead();
}

void DbQuery::SetSql(const QString& sql) {
  Close();
  // The same text again (a statement run row after row) keeps its parse.
  if (sql != sql_ || fbSql_.isEmpty()) {
    sql_ = sql;
    ParseParameters(sql, &fbSql_, &paramNames_, &occurrences_, &marks_);
  }
  // The values are reset on every SetSql, even for the same text. Every parameter must be set
  // again each time, or it goes to the engine as NULL.
  values_ = QList<DbValue>(paramNames_.size());
  bound_ = QList<bool>(paramNames_.size(), false);
  paramLabels_ = QStringList(paramNames_.size());
  paramRows_ = QList<int>(paramNames_.size(), 0);
}

// A name is matched without regard to case, the same way ParseParameters merges names.
void DbQuery::SetParamLabel(const QString& name, const QString& label, int row) {
  for (int i = 0; i < paramNames_.size(); ++i)
    if (paramNames_[i].compare(name, Qt::CaseInsensitive) == 0) SetParamLabel(i, label, row);
}

void DbQuery::SetParamLabel(int position, const QString& label, int row) {
  if (position < 0 || position >= paramNames_.size()) return;
  paramLabels_[position] = label;
  paramRows_[position] = row;
}

// The label used in error messages. Without a label set it is ":Name". With a label and a row
// above 0 the row number is added.
QString DbQuery::LabelOf(int param) const {
  const QString label = paramLabels_.value(param);
  if (label.isEmpty()) return ParameterLabel(paramNames_[param]);
  QString what = QStringLiteral("поле «%1»").arg(label);
  if (const int row = paramRows_.value(param); row > 0)
    what += QStringLiteral(", рядок %1").arg(row);
  return what;
}

// A name that the statement does not contain throws, rather than being ignored.
void DbQuery::SetParam(const QString& name, const DbValue& value) {
  for (int i = 0; i < paramNames_.size(); ++i)
    if (paramNames_[i].compare(name, Qt::CaseInsensitive) == 0) {
      values_[i] = value;
      bound_[i] = true;
      return;
    }
  throw DatabaseError(QStringLiteral("Параметр %1 не знайдено").arg(name));
}

// The position counts distinct names in order of their first appearance, not "?" marks. In "A = :x
// OR B = :y OR C = :x", position 1 is :y.
void DbQuery::SetParam(int position, const DbValue& value) {
  if (position < 0 || position >= paramNames_.size())
    throw DatabaseError(QStringLiteral("Параметр №%1 не знайдено").arg(position + 1));
  values_[position] = value;
  bound_[position] = true;
}

DbQuery::Prepared& DbQuery::Prepare(const QString& fbSql) {
  // The cache is searched linearly by the engine-form text. Up to 32 entries are kept.
  for (size_t i = 0; i < cache_.size(); ++i)
    if (cache_[i]->text == fbSql) {
      // Most recently used at the back.
      std::rotate(cache_.begin() + i, cache_.begin() + i + 1, cache_.end());
      return *cache_.back();
    }
  IAttachment* att = link_.Attachment();
  const QByteArray text = fbSql.toUtf8();
  auto p = std::make_unique<Prepared>();
  p->text = fbSql;
  // The statement is prepared within the query's current transaction. Execute starts that
  // transaction before preparing.
  ITransaction* tra = transaction_.Handle();
  p->statement = Call([&](ThrowStatusWrapper* st) {
    return att->prepare(st, tra, 0, text.constData(), kDialect,
                        IStatement::PREPARE_PREFETCH_METADATA);
  });
  Call([&](ThrowStatusWrapper* st) {
    p->type = p->statement->getType(st);
    IMessageMetadata* in = p->statement->getInputMetadata(st);
    const unsigned n = in->getCount(st);
    p->inputs.resize(n);
    for (unsigned i = 0; i < n; ++i)
      p->inputs[i] = {in->getType(st, i) & ~1u, in->getLength(st, i), in->getCharSet(st, i)};
    in->release();
  });
  // When the cache is full the least recently used statement, at the front, is dropped before the
  // new one is added.
  if (cache_.size() >= kStatementCacheSize) cache_.erase(cache_.begin());
  cache_.push_back(std::move(p));
  return *cache_.back();
}

struct DbQuery::Input {
  IMessageMetadata* meta = nullptr;
  std::vector<unsigned char> buffer;
  Input() = default;
  // The move hands the metadata over and leaves the source null, so its destructor releases
  // nothing. Copying is not declared, so a message's metadata is released once.
  Input(Input&& other) noexcept
      : meta(std::exchange(other.meta, nullptr)), buffer(std::move(other.buffer)) {}
  Input& operator=(Input&&) = delete;
  ~Input() {
    if (meta) meta->release();
  }
};

// The text parameters as the UTF-8 they travel as (empty for the others); a
// text parameter of a message holds at most kMaxTextBytes.
std::vector<QByteArray> DbQuery::ParameterTexts() const {
  // There is one entry per "?" occurrence, so a name used twice encodes its text twice.
  const unsigned count = unsigned(occurrences_.size());
  std::vector<QByteArray> texts(count);
  for (unsigned i = 0; i < count; ++i) {
    const DbValue& v = values_[occurrences_[i]];
    if (v.isNull() || IsNumberOrDate(v)) continue;
    texts[i] = IsBytes(v) ? v.toByteArray() : v.toString().toUtf8();
    // The limit applies to the encoded bytes, so a Cyrillic text of 20,000 characters (two bytes
    // each in UTF-8) already fails here.
    if (texts[i].size() > kMaxTextBytes)
      throw DatabaseError(TextTooLongMessage(v.toString(), texts[i].size(), kMaxTextBytes,
                                             LabelOf(occurrences_[i]), QStringLiteral("байтів")));
  }
  return texts;
}

// A text longer than the parameter the engine described: characters it has
// and characters the parameter holds, or {0, 0} when it fits.
std::pair<qsizetype, qsizetype> DbQuery::Overflow(const Prepared& p, unsigned i,
                                                  const std::vector<QByteArray>& texts) const {
  const DbValue& v = values_[occurrences_[i]];
  // Only text values are checked. Indexes beyond what the engine described count as fitting.
  if (i >= p.inputs.size() || v.isNull() || IsNumberOrDate(v)) return {0, 0};
  const Prepared::Input& in = p.inputs[i];
  if (in.type != SQL_TEXT && in.type != SQL_VARYING) return {0, 0};
  const qsizetype capacity = CharCapacity(in.length, in.charSet);
  // The length is counted in code points for UTF8 and UNICODE_FSS parameters, matching the
  // capacity in characters. For other character sets, and for byte values, it is counted in bytes.
  const qsizetype length = !IsBytes(v) && (in.charSet == kUtf8CharSet || in.charSet == 3)
                               ? CodePoints(v.toString())
                               : texts[i].size();
  return length > capacity ? std::pair{length, capacity} : std::pair<qsizetype, qsizetype>{0, 0};
}

// A statement that only looks for rows (a search, a filter, a delete by key)
// runs with a text longer than its column: such a text can never equal, start
// or be found in the column, so the answer is "nothing", not an error. Those
// parameters are widened; the others keep their type and their indexes.
DbQuery::Prepared& DbQuery::PrepareForSearch(Prepared& prepared,
                                             const std::vector<QByteArray>& texts) {
  if (prepared.type != isc_info_sql_stmt_select &&
      prepared.type != isc_info_sql_stmt_select_for_upd &&
      prepared.type != isc_info_sql_stmt_delete)
    return prepared;
  // The statement types above are searches, so a row cannot match a value longer than its column.
  QString wide = fbSql_;
  bool widened = false;
  // Marks are replaced from the last to the first, because a longer text put in at one mark moves
  // every mark after it. Going backwards keeps the earlier positions valid.
  for (int i = int(texts.size()) - 1; i >= 0; --i) {
    const auto [length, capacity] = Overflow(prepared, unsigned(i), texts);
    if (!length) continue;
    if (length > kWideTextChars)
      throw DatabaseError(TextTooLongMessage(values_[occurrences_[i]].toString(), length,
                                             kWideTextChars, LabelOf(occurrences_[i])));
    // Widening to VARCHAR(8191), that is 32765 / 4 characters, lets the engine accept the longer
    // value and simply find nothing.
    wide.replace(marks_[i], 1, QStringLiteral("CAST(? AS VARCHAR(%1))").arg(kWideTextChars));
    widened = true;
  }
  // The widened text is prepared and cached as a statement of its own, keyed by its own text.
  return widened ? Prepare(wide) : prepared;
}

// The input message, built from the values' own types; the engine converts
// them to the parameters'.
DbQuery::Input DbQuery::BuildInput(const std::vector<QByteArray>& texts) const {
  const unsigned count = unsigned(texts.size());
  Input input;
  // Holds each integer to be written and its scale, between describing the message and filling it.
  std::vector<std::pair<qint64, int>> decimals(count);
  Call([&](ThrowStatusWrapper* st) {
    IMetadataBuilder* b = Master()->getMetadataBuilder(st, count);
    for (unsigned i = 0; i < count; ++i) {
      const DbValue& v = values_[occurrences_[i]];
      switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
          // As the decimal the number was typed as, not as its binary neighbour.
          if (ScaledDecimal(v.toDouble(), &decimals[i].first, &decimals[i].second)) {
            // The "+ 1" sets the nullable bit, so any parameter can be sent as NULL.
            b->setType(st, i, SQL_INT64 + 1);
            b->setLength(st, i, 8);
            b->setScale(st, i, decimals[i].second);
          } else {
            b->setType(st, i, SQL_DOUBLE + 1);
            b->setLength(st, i, 8);
          }
          break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
          // Booleans and unsigned values go through toLongLong, so true is sent as 1.
          decimals[i] = {v.toLongLong(), 0};
          b->setType(st, i, SQL_INT64 + 1);
          b->setLength(st, i, 8);
          b->setScale(st, i, 0);
          break;
        case QMetaType::QDate:
          b->setType(st, i, SQL_TYPE_DATE + 1);
          b->setLength(st, i, 4);
          break;
        // Null values fall here too and are described as a VARYING. Only their null flag is used.
        default:
          b->setType(st, i, SQL_VARYING + 1);
          // The declared length is the text's own byte length, and at least 1 for an empty text.
          b->setLength(st, i, unsigned(std::max<qsizetype>(texts[i].size(), 1)));
          b->setCharSet(st, i, IsBytes(v) ? kOctetsCharSet : kUtf8CharSet);
          break;
      }
    }
    input.meta = b->getMetadata(st);
    b->release();
    // The message is zero-filled to the length the engine computes for this metadata, and each
    // value is written at the offset it reports.
    input.buffer.assign(input.meta->getMessageLength(st), 0);
    for (unsigned i = 0; i < count; ++i) {
      const DbValue& v = values_[occurrences_[i]];
      unsigned char* p = input.buffer.data() + input.meta->getOffset(st, i);
      auto* nullFlag =
          reinterpret_cast<short*>(input.buffer.data() + input.meta->getNullOffset(st, i));
      *nullFlag = v.isNull() ? -1 : 0;
      if (v.isNull()) continue;
      switch (input.meta->getType(st, i) & ~1u) {
        case SQL_DOUBLE: {
          double d = v.toDouble();
          std::memcpy(p, &d, 8);
          break;
        }
        case SQL_INT64:
          std::memcpy(p, &decimals[i].first, 8);
          break;
        case SQL_TYPE_DATE: {
          // The date is stored as a day count from the Firebird epoch, the reverse of ReadDate.
          qint32 days = qint32(kFirebirdEpoch.daysTo(v.toDate()));
          std::memcpy(p, &days, 4);
          break;
        }
        default: {
          // A VARYING is a two-byte length followed by the bytes. ParameterTexts has already
          // capped the size, so it fits in 16 bits.
          const quint16 len = quint16(texts[i].size());  // at most kMaxTextBytes
          std::memcpy(p, &len, 2);
          std::memcpy(p + 2, texts[i].constData(), len);
        }
      }
    }
  });
  return input;
}

// Describes the result's columns and stands on the first row.
void DbQuery::OpenCursor(const Prepared& prepared, Input& input) {
  IStatement* stmt = prepared.statement;
  ITransaction* tra = transaction_.Handle();
  // The output description is kept in outMeta_ while the cursor is open, and Close releases it.
  outMeta_ = Call([&](ThrowStatusWrapper* st) { return stmt->getOutputMetadata(st); });
  fields_.clear();
  fieldIndex_.clear();
  Call([&](ThrowStatusWrapper* st) {
    const unsigned n = outMeta_->getCount(st);
    fields_.resize(n);
    for (unsigned i = 0; i < n; ++i) {
      Field& f = fields_[i];
      // The alias is the name the select list gives the column, trimmed of padding.
      f.name = QString::fromUtf8(outMeta_->getAlias(st, i)).trimmed();
      f.type = outMeta_->getType(st, i) & ~1u;
      f.scale = outMeta_->getScale(st, i);
      f.subType = outMeta_->getSubType(st, i);
      f.length = outMeta_->getLength(st, i);
      f.offset = outMeta_->getOffset(st, i);
      f.nullOffset = outMeta_->getNullOffset(st, i);
      const QString key = f.name.toUpper();
      // With two columns of the same name, FieldIndex finds the first one.
      if (!fieldIndex_.contains(key)) fieldIndex_.insert(key, int(i));
    }
    // One row buffer is reused for every fetch, so values read from one row are gone after Next.
    row_.assign(outMeta_->getMessageLength(st), 0);
    cursor_ = stmt->openCursor(st, tra, input.meta, input.buffer.data(), outMeta_, 0);
  });
  // The first row is fetched at once, so eof_ is already true for an empty result.
  FetchRow();
}

void DbQuery::ExecuteOnce(const Prepared& prepared, Input& input) {
  IStatement* stmt = prepared.statement;
  ITransaction* tra = transaction_.Handle();
  Call([&](ThrowStatusWrapper* st) {
    // Anything the statement returns through execute lands in a temporary buffer and is discarded.
    IMessageMetadata* out = stmt->getOutputMetadata(st);
    std::vector<unsigned char> outBuf(out->getMessageLength(st));
    try {
      stmt->execute(st, tra, input.meta, input.buffer.data(), out, outBuf.data());
    } catch (...) {
      out->release();
      throw;
    }
    out->release();
  });
}

// The engine does not say which text did not fit; the described parameters
// do. Names it and its limit for the user.
void DbQuery::ThrowNamingLongText(const DatabaseError& e, const Prepared& prepared,
                                  const std::vector<QByteArray>& texts) const {
  // The first text that does not fit its parameter is named in a new error, with the engine's own
  // text on the next line. When none is found, the original error is rethrown.
  for (unsigned i = 0; i < unsigned(texts.size()); ++i) {
    const auto [length, capacity] = Overflow(prepared, i, texts);
    if (!length) continue;
    throw DatabaseError(TextTooLongMessage(values_[occurrences_[i]].toString(), length, capacity,
                                           LabelOf(occurrences_[i])) +
                            u'\n' + e.engineText(),
                        e.codes(), e.engineText());
  }
  throw e;
}

void DbQuery::Execute(bool select) {
  // Any open cursor is closed first, which may commit its read transaction before this statement
  // starts a new one.
  if (cursor_) Close();
  if (!transaction_.Active()) transaction_.Start();
  // The texts are encoded before preparing, so an over-long text throws before any engine call.
  const std::vector<QByteArray> texts = ParameterTexts();
  // The plain statement is prepared or fetched from the cache first. The widened form is prepared
  // only when a search text is too long for its column.
  Prepared& prepared = PrepareForSearch(Prepare(fbSql_), texts);
  Input input = BuildInput(texts);
  const bool returnsRows = prepared.type == isc_info_sql_stmt_select ||
                           prepared.type == isc_info_sql_stmt_select_for_upd;
  try {
    // Open asks for a cursor, but only selects get one. Any other statement, and ExecSql even for
    // a select, runs once without rows.
    if (select && returnsRows)
      OpenCursor(prepared, input);
    else
      ExecuteOnce(prepared, input);
  } catch (const DatabaseError& e) {
    // Only a string-truncation error is translated. Every other error passes through unchanged.
    if (!e.Has(isc_string_truncation)) throw;
    ThrowNamingLongText(e, prepared, texts);
  }
}

void DbQuery::FetchRow() {
  if (!cursor_) {
    eof_ = true;
    return;
  }
  int rc = Call([&](ThrowStatusWrapper* st) { return cursor_->fetchNext(st, row_.data()); });
  // Any result other than a row, including the end of the data, sets eof_.
  eof_ = rc != IStatus::RESULT_OK;
}

void DbQuery::Open() {
  Execute(true);
  // A statement that returns no rows has already been run once by Execute when this throws.
  if (!cursor_) throw DatabaseError(QStringLiteral("Запит не повертає рядків"));
}

void DbQuery::Next() {
  // Once eof_ is set, Next does nothing.
  if (!eof_) FetchRow();
}

void DbQuery::ExecSql() {
  Execute(false);
}

void DbQuery::Select(const QString& sql, const QList<DbValue>& values) {
  SetSql(sql);
  // Values are bound by position, in the order the distinct names first appear.
  for (int i = 0; i < values.size(); ++i) SetParam(i, values[i]);
  Open();
}

void DbQuery::Exec(const QString& sql, const QList<DbValue>& values) {
  SetSql(sql);
  for (int i = 0; i < values.size(); ++i) SetParam(i, values[i]);
  ExecSql();
}

void DbQuery::Exec(const QString& sql, const QList<DbValue>& values, const QStringList& labels,
                   int row) {
  SetSql(sql);
  for (int i = 0; i < values.size(); ++i) SetParam(i, values[i]);
  // Labels are positional too, and every labelled parameter gets the same row number.
  for (int i = 0; i < labels.size(); ++i) SetParamLabel(i, labels[i], row);
  ExecSql();
}

QString DbQuery::FieldName(int index) const {
  return FieldAt(index).name;
}

int DbQuery::FieldIndex(const QString& name) const {
  // Lookup ignores case because the keys were stored in upper case.
  return fieldIndex_.value(name.toUpper(), -1);
}

const DbQuery::Field& DbQuery::FieldAt(int index) const {
  if (index < 0 || index >= int(fields_.size()))
    throw DatabaseError(QStringLiteral("Поле №%1 не знайдено").arg(index));
  return fields_[index];
}

bool DbQuery::FieldIsNull(int index) const {
  const Field& f = FieldAt(index);
  // At the end of the result every field reads as NULL, so the readers return empty values instead
  // of the stale buffer.
  if (eof_) return true;
  short flag;
  std::memcpy(&flag, row_.data() + f.nullOffset, 2);
  return flag != 0;
}

qint64 DbQuery::FieldInteger(int index) const {
  const Field& f = FieldAt(index);
  if (FieldIsNull(index)) return 0;
  // Integer columns return their stored integer with no scale applied: a NUMERIC 12.34 stored with
  // scale -2 gives 1234. Other types are converted from FieldValue.
  switch (f.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      return ReadInteger(row_.data() + f.offset, f.type);
    default:
      return FieldValue(index).toLongLong();
  }
}

QString DbQuery::FieldText(const QString& name) const {
  int i = FieldIndex(name);
  if (i < 0) throw DatabaseError(QStringLiteral("Поле %1 не знайдено").arg(name));
  return FieldText(i);
}

DbValue DbQuery::FieldValue(const QString& name) const {
  int i = FieldIndex(name);
  if (i < 0) throw DatabaseError(QStringLiteral("Поле %1 не знайдено").arg(name));
  return FieldValue(i);
}

QString DbQuery::FieldText(int index) const {
  const Field& f = FieldAt(index);
  if (FieldIsNull(index)) return {};
  const unsigned char* p = row_.data() + f.offset;
  switch (f.type) {
    case SQL_TEXT: {
      // A CHAR comes padded with spaces to its full byte length, so trailing spaces are cut from
      // the decoded text.
      QString s = QString::fromUtf8(reinterpret_cast<const char*>(p), f.length);
      qsizetype end = s.size();
      while (end > 0 && s[end - 1] == u' ') --end;
      s.truncate(end);
      return s;
    }
    case SQL_VARYING: {
      quint16 len;
      std::memcpy(&len, p, 2);
      return QString::fromUtf8(reinterpret_cast<const char*>(p + 2), len);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      // A scaled integer is shown as a decimal: 12345 with scale -4 reads "1" + separator +
      // "2345".
      return DecimalText(ReadInteger(p, f.type), f.scale);
    case SQL_FLOAT: {
      float v;
      std::memcpy(&v, p, 4);
      return GeneralNumberText(v);
    }
    case SQL_DOUBLE: {
      double v;
      std::memcpy(&v, p, 8);
      return GeneralNumberText(v);
    }
    case SQL_TYPE_DATE:
      return FormatDate(ReadDate(p));
    case SQL_TYPE_TIME:
      return FormatTime(ReadTime(p));
    case SQL_TIMESTAMP: {
      QDate d = ReadDate(p);
      QTime t = ReadTime(p + 4);
      // A timestamp at exactly midnight is shown as its date alone.
      return t == QTime(0, 0) ? FormatDate(d) : FormatDate(d) + u' ' + FormatTime(t);
    }
    case SQL_BOOLEAN:
      return *p ? QStringLiteral("True") : QStringLiteral("False");
    case SQL_BLOB:
      // A blob is read whole and decoded as UTF-8.
      return QString::fromUtf8(FieldBytes(index));
    default:
      return {};
  }
}

QByteArray DbQuery::FieldBytes(int index) const {
  const Field& f = FieldAt(index);
  if (FieldIsNull(index)) return {};
  const unsigned char* p = row_.data() + f.offset;
  switch (f.type) {
    case SQL_TEXT:
      return QByteArray(reinterpret_cast<const char*>(p), f.length);
    case SQL_VARYING: {
      quint16 len;
      std::memcpy(&len, p, 2);
      return QByteArray(reinterpret_cast<const char*>(p + 2), len);
    }
    case SQL_BLOB: {
      ISC_QUAD id;
      // A blob field holds only the blob's id. The content is read through the query's current
      // transaction.
      std::memcpy(&id, p, sizeof id);
      QByteArray bytes;
      Call([&](ThrowStatusWrapper* st) {
        IBlob* blob = link_.Attachment()->openBlob(st, transaction_.Handle(), &id, 0, nullptr);
        char buf[16384];
        unsigned got = 0;
        for (;;) {
          int rc = blob->getSegment(st, sizeof buf, buf, &got);
          // RESULT_SEGMENT means the buffer took only part of a segment, so the loop reads on. The
          // end of the blob, or any other result, stops it.
          if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT) break;
          bytes.append(buf, got);
        }
        blob->close(st);
      });
      return bytes;
    }
    default:
      // Other types are turned into their shown text and encoded as UTF-8.
      return FieldText(index).toUtf8();
  }
}

DbValue DbQuery::FieldValue(int index) const {
  const Field& f = FieldAt(index);
  if (FieldIsNull(index)) return {};
  const unsigned char* p = row_.data() + f.offset;
  switch (f.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      qint64 v = ReadInteger(p, f.type);
      // An integer column with no scale keeps an exact qint64, and a scaled one becomes a double.
      if (f.scale == 0) return v;
      // Divided, not multiplied by 0.0001: the nearest double to the decimal.
      return f.scale < 0 ? double(v) / std::pow(10.0, -f.scale)
                         : double(v) * std::pow(10.0, f.scale);
    }
    case SQL_FLOAT: {
      float v;
      std::memcpy(&v, p, 4);
      return double(v);
    }
    case SQL_DOUBLE: {
      double v;
      std::memcpy(&v, p, 8);
      return v;
    }
    case SQL_TYPE_DATE:
      return ReadDate(p);
    case SQL_TIMESTAMP:
      // A timestamp is read as a date followed by a time four bytes later.
      return QDateTime(ReadDate(p), ReadTime(p + 4));
    default:
      // Text, TIME, BOOLEAN and blob fields come back as the text FieldText shows.
      return FieldText(index);
  }
}

// ---------------------------------------------------------------- DbScript

QStringList DbScript::SplitStatements(const QString& script) {
  // The scanner knows quotes and comments, so a ";" inside a literal or a comment does not end a
  // statement.
  static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
  QStringList statements;
  QString current;
  SqlScanner scanner(script, QStringLiteral(";"));
  SqlPiece piece;
  auto flush = [&] {
    const QString s = current.trimmed();
    current.clear();
    // An empty piece between two terminators, such as ";;", yields no statement.
    if (s.isEmpty()) return;
    // "SET TERM x" changes the terminator and is not sent to the engine.
    const auto m = setTerm.match(s);
    // "SET TERM ^ ;" ends at the old ";", leaving "SET TERM ^", so "^" ends every statement from
    // then on until a later "SET TERM ; ^".
    if (m.hasMatch())
      scanner.SetTerminator(m.captured(1));
    else
      statements << s;
  };
  while (scanner.Next(&piece)) {
    switch (piece.kind) {
      case SqlPiece::LineComment:
        break;
      case SqlPiece::BlockComment:
        // A block comment becomes a space so the words on either side do not run together.
        current += u' ';
        break;
      case SqlPiece::Terminator:
        flush();
        break;
      default:
        current += QStringView(script).mid(piece.start, piece.length);
        break;
    }
  }
  // A last statement without a terminator is still kept.
  flush();
  return statements;
}

void DbScript::Run(const QString& script, const std::function<void(int, int)>& progress) {
  // COMMIT is redundant because each statement commits on its own, and the SET commands are client
  // settings the engine would not accept.
  static const QRegularExpression skip(
      QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+(AUTODDL|NAMES|SQL\\s+DIALECT)\\b.*)$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  IAttachment* att = link_.Attachment();
  const QStringList statements = SplitStatements(script);
  int done = 0;
  for (const QString& statement : statements) {
    ++done;
    // Progress reports the statements finished out of the total before each one, and the total out
    // of the total at the end. Skipped statements count too.
    if (progress) progress(done - 1, int(statements.size()));
    if (skip.match(statement).hasMatch()) continue;
    const QByteArray text = statement.toUtf8();
    Call([&](ThrowStatusWrapper* st) {
      static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                          isc_tpb_rec_version, isc_tpb_nowait};
      // Each statement runs in its own read-committed transaction. When one fails, the statements
      // before it stay committed and the rest are not run.
      ITransaction* tra = att->startTransaction(st, sizeof tpb, tpb);
      try {
        att->execute(st, tra, 0, text.constData(), kDialect, nullptr, nullptr, nullptr, nullptr);
        tra->commit(st);
      } catch (...) {
        // The rollback reports to a separate status and its failure is swallowed, so the
        // statement's own error is the one rethrown.
        ThrowStatusWrapper quiet(Master()->getStatus());
        try {
          tra->rollback(&quiet);
        } catch (...) {
          tra->release();
        }
        quiet.dispose();
        throw;
      }
    });
  }
  if (progress) progress(int(statements.size()), int(statements.size()));
}

// ---------------------------------------------------------------- DataModule

DataModule::DataModule()
    : IBTransaction1(IBDatabase1), IBQuery1(IBDatabase1, IBTransaction1), IBScript1(IBDatabase1) {}

DataModule::~DataModule() {
  // The pointer is cleared only when it still names this module. The link is closed in the body,
  // before the members are destroyed, so the transaction and query drop their handles while the
  // attachment exists.
  if (CurrentModule() == this) CurrentModule() = nullptr;
  IBDatabase1.Close();
}

DataModule& Db() {
  // Requires a module registered through SetDataModule.
  Q_ASSERT(CurrentModule());
  return *CurrentModule();
}

void SetDataModule(DataModule* module) {
  CurrentModule() = module;
}

bool IsEmbeddedPath(const QString& connection) {
  if (connection.isEmpty()) return false;
  if (connection.contains(QStringLiteral("://"))) return false;
  // Anything with "://" or a "host:" prefix names a server. "shop.fdb" and "C:\data\shop.fdb" are
  // embedded paths; "server:C:\db.fdb" and "" are not.
  int colon = connection.indexOf(u':');
  // "C:\..." is a drive letter, not a host.
  return colon < 0 ||
         (colon == 1 && connection.size() > 2 && (connection[2] == u'\\' || connection[2] == u'/'));
}

void OpenEmbedded(DbLink& link, const QString& file) {
  link.SetDatabaseName(file);
  // The embedded engine is opened as SYSDBA with no password.
  link.SetLogin(QStringLiteral("SYSDBA"), QString());
  link.Open();
}

void ShutdownDatabaseEngine() {
  fb_shutdown(0, fb_shutrsn_app_stopped);
}

IMaster* FirebirdMaster() {
  return Master();
}

// Lets code that catches FbException outside Call build the same DatabaseError that Call throws.
DatabaseError EngineError(const FbException& e) {
  return MakeEngineError(ReadStatus(e.getStatus()));
}
