#include "orders/OrderStore.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>

#include "app/ColumnLimits.h"
#include "app/FaultPoints.h"
#include "app/Formats.h"
#include "app/OrderTurn.h"
#include "app/TextLength.h"

namespace orders {

const QString kInsertOrderLineSql = QStringLiteral(
    "execute procedure PROCZAKAZLIST(-1,:Name_param1,:Name_param2,:Name_param3,:Name_param4,"
    ":Name_param5,:Name_param6,:Name_param7,:Name_param8,:Name_param9,:Name_param10,"
    ":Name_param11,:Name_param12,:Name_param13,:Name_param14,:Name_param15,:Name_param16,"
    ":Name_param17,:Name_param18,:Name_param19,:Name_param20,:Name_param21,:Name_param22)");

namespace {

const char* const kLineFields[kOrderColumns] = {"ZCODE",  "ZNAMES",  "ZBRAND",    "ZAUTO",
                                                "COUNTS", "ZAKCENA", "PRODCENA",  "ZSUMMA",
                                                "PSUMMA", "SUMPRIB", "ZPOSTAVKA", "PRIMECHANIE"};

bool Blank(const QString& text) {
  return text.isEmpty() || text == u" ";
}

QString Cell(const OrderRow& row, int column) {
  return column < row.size() ? row.at(column) : QString();
}

// A reference list that grows by the names an order brings; each upper-cased
// name is looked up once per save.
struct GrowingList {
  QString lookupSql;
  QString insertSql;
  QSet<QString> known;

  // `label` and `row` name the order's cell the text comes from.
  void Add(DbQuery& q, const QString& text, const QString& label, int row) {
    const QString upper = UpperText(text);
    if (upper.isEmpty() || known.contains(upper)) return;
    q.Select(lookupSql, {upper});
    const QString found = q.Eof() ? QString() : q.FieldText(0);
    q.Close();
    if (UpperText(found) != upper) q.Exec(insertSql, {text}, {label}, row);
    known.insert(upper);
  }
};

}  // namespace

QString OrderLineColumn(int gridColumn) {
  return gridColumn >= 0 && gridColumn < kOrderColumns ? QLatin1String(kLineFields[gridColumn])
                                                       : QString();
}

namespace {

// The order heads hold every number that any line holds, and their index by
// number gives the highest at once.
QString NextNumber(DbQuery& q) {
  q.Select(QStringLiteral("SELECT MAX(NUMZAKAZ) as NUMZAKAZ FROM ZAKAZHEAD"));
  const QString max = q.FieldText(QStringLiteral("NUMZAKAZ"));
  q.Close();
  if (max.isEmpty()) return QStringLiteral("1");
  return QString::number(OrderNumberValue(max) + 1);
}

// Every column of the current row, each with its kind, so that no two
// different rows give one text.
QByteArray RowText(const DbQuery& q) {
  QByteArray text;
  for (int i = 0; i < q.FieldCount(); ++i) {
    const DbValue v = q.FieldValue(i);
    if (v.isNull()) {
      text += "N\x1f";
      continue;
    }
    switch (v.typeId()) {
      case QMetaType::Double:
        text += 'D' + QByteArray::number(v.toDouble(), 'g', 17);
        break;
      case QMetaType::QDate:
        text += 'T' + v.toDate().toString(Qt::ISODate).toLatin1();
        break;
      default:
        text += 'S' + v.toString().toUtf8();
    }
    text += '\x1f';
  }
  return text;
}

QByteArray Digest(QList<QByteArray> rows) {
  std::sort(rows.begin(), rows.end());
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView("lines"));
  for (const QByteArray& row : rows) {
    hash.addData(QByteArray::number(row.size()));
    hash.addData(QByteArrayView(":"));
    hash.addData(row);
  }
  return hash.result();
}

}  // namespace

QString NextOrderNumber() {
  return NextNumber(Db().IBQuery1);
}

QStringList OrderCurrencies() {
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select VAL from VALUTA"));
  QStringList currencies;
  for (; !q.Eof(); q.Next()) currencies << q.FieldText(0);
  q.Close();
  return currencies;
}

QString ClientDiscount(const QString& client) {
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("SELECT CLIENT,SKIDKA FROM CLIENTS where upper(CLIENT)=:Param_name1"),
           {UpperText(client)});
  const QString discount = q.Eof() ? QString() : q.FieldText(QStringLiteral("SKIDKA"));
  q.Close();
  return discount;
}

QHash<QString, int> OrderLineLengths() {
  return TextColumnLengths(Db().IBQuery1, QStringLiteral("ZAKAZLIST"));
}

namespace {

QString JoinFilled(const QStringList& parts) {
  QStringList filled;
  for (const QString& p : parts)
    if (!p.trimmed().isEmpty()) filled.append(p);
  return filled.join(u',');
}

}  // namespace

OrderRequisites ReadOrderRequisites() {
  OrderRequisites r;
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select * from REKVIZITI"));
  if (!q.Eof()) {
    r.shop = q.FieldText(QStringLiteral("SHOP"));
    r.address = q.FieldText(QStringLiteral("ADRES"));
    r.phoneAndEmail =
        JoinFilled({q.FieldText(QStringLiteral("PHONE")), q.FieldText(QStringLiteral("EMAIL"))});
    r.messengers =
        JoinFilled({q.FieldText(QStringLiteral("SITE")), q.FieldText(QStringLiteral("ICQSKYPE"))});
  }
  q.Close();
  return r;
}

QByteArray LinesFingerprint(DbQuery& q, const OrderIdentity& identity) {
  QList<QByteArray> rows;
  q.Select(kOrderLinesUnsortedSql, IdentityValues(identity));
  for (; !q.Eof(); q.Next()) rows << RowText(q);
  q.Close();
  return Digest(rows);
}

OrderData LoadOrder(const OrderIdentity& identity) {
  OrderData order;
  DbQuery& q = Db().IBQuery1;
  q.Select(kOrderLinesSql, IdentityValues(identity));
  int lineFields[kOrderColumns];
  for (int c = 0; c < kOrderColumns; ++c)
    lineFields[c] = q.FieldIndex(QString::fromLatin1(kLineFields[c]));
  QList<QByteArray> texts;
  for (; !q.Eof(); q.Next()) {
    texts << RowText(q);
    OrderHeader& h = order.header;
    h.client = q.FieldText(QStringLiteral("CLIENT"));
    h.paymentState = q.FieldText(QStringLiteral("OSOSTJANIE"));
    h.prepayment = q.FieldText(QStringLiteral("PREDOPLATA"));
    h.debt = q.FieldText(QStringLiteral("DOLG"));
    h.currency = q.FieldText(QStringLiteral("EDOPLATI"));
    h.orderDate = ParseDate(q.FieldText(QStringLiteral("ZDATE")));
    h.issueDate = ParseDate(q.FieldText(QStringLiteral("VDATA")));
    h.orderState = q.FieldText(QStringLiteral("ZSOSTJANIE"));
    h.discount = q.FieldText(QStringLiteral("SKIDKA"));
    h.number = q.FieldText(QStringLiteral("NUMZAKAZ"));
    OrderRow row;
    row.reserve(kOrderColumns);
    for (int c = 0; c < kOrderColumns; ++c) row << q.FieldText(lineFields[c]);
    order.rows << row;
  }
  q.Close();
  order.fingerprint = Digest(texts);
  return order;
}

bool DiscountInRange(const QString& discount) {
  const double d = ParseSignedNumber(discount);
  return d >= 0 && d <= 100;
}

namespace {

// The texts of the header and the lines that go into ZAKAZLIST's text columns,
// with the names the user knows them by.
struct TextField {
  const char* column;
  const char* label;
};
const TextField kHeaderTexts[] = {{"CLIENT", "Клієнт"},
                                  {"OSOSTJANIE", "Стан оплати"},
                                  {"EDOPLATI", "Валюта"},
                                  {"ZSOSTJANIE", "Стан замовлення"}};
const TextField kLineTexts[] = {{"ZCODE", "Код товару"},       {"ZNAMES", "Найменування"},
                                {"ZBRAND", "Виробник"},        {"ZAUTO", "Автомобіль"},
                                {"ZPOSTAVKA", "Постачальник"}, {"PRIMECHANIE", "Примітка"}};
const int kLineTextColumns[] = {kColCode, kColName, kColBrand, kColCar, kColSupplier, kColNote};

// The caption of a line's text column ("" for the others).
QString LineLabel(int gridColumn) {
  for (int k = 0; k < 6; ++k)
    if (kLineTextColumns[k] == gridColumn) return QString::fromUtf8(kLineTexts[k].label);
  return {};
}

// Names the texts of OrderLineValues by the editor's captions: the header's
// fields, and the line's cells with their row.
void LabelLineValues(DbQuery& q, int row) {
  const int headerPositions[] = {0, 1, 4, 7};  // client, payment state, currency, order state
  for (int i = 0; i < 4; ++i)
    q.SetParamLabel(headerPositions[i], QString::fromUtf8(kHeaderTexts[i].label));
  constexpr int kFirstCell = 10;  // the line's code; the cells follow in grid order
  for (int k = 0; k < 6; ++k)
    q.SetParamLabel(kFirstCell + kLineTextColumns[k], QString::fromUtf8(kLineTexts[k].label), row);
}

QString TooLongText(const char* label, int limit) {
  return QStringLiteral("Текст у полі «%1» довший за %2 символів!")
      .arg(QString::fromUtf8(label))
      .arg(limit);
}

}  // namespace

CheckOutcome CheckOrder(OrderData& order, const QHash<QString, int>& lengths) {
  CheckOutcome out;
  OrderHeader& h = order.header;
  QList<OrderRow>& rows = order.rows;
  auto fail = [&out](QString text, QString caption, MsgIcon icon, int line = 0, int column = -1) {
    out.failure = CheckFailure{std::move(text), std::move(caption), icon, line, column};
    return out;
  };
  const QString warn = QStringLiteral("Увага!");

  const OrderRow first = rows.isEmpty() ? OrderRow() : rows.first();
  if (Cell(first, kColCode).isEmpty() && Cell(first, kColName).isEmpty())
    return fail(QStringLiteral("Внесіть дані в замовлення!"), warn, MsgIcon::Error);
  if (!OrderStates().contains(h.orderState))
    return fail(QStringLiteral("Вкажіть правильно стан оплати!"), warn, MsgIcon::Error);
  out.focusGrid = true;
  if (Blank(h.client)) return fail(QStringLiteral("Виберіть клієнта!"), warn, MsgIcon::Warning);
  if (h.paymentState == kDebtState && h.debt.isEmpty()) {
    h.debt = FormatNumber(ComputeTotals(rows).sale, 2);
    out.debtInfo = QStringLiteral("Суму боргу: ") + h.debt + u' ' + h.currency;
  }
  if (h.paymentState == kPaidState) h.debt = QStringLiteral("0");
  if (Blank(h.currency)) return fail(QStringLiteral("Виберіть валюту!"), warn, MsgIcon::Warning);
  if (h.prepayment.isEmpty()) h.prepayment = QStringLiteral(" ");
  if (!DiscountInRange(h.discount))
    return fail(QStringLiteral("Знижка має бути від 0 до 100 %!"), warn, MsgIcon::Warning);

  struct Required {
    int column;
    const char* prefix;
  };
  static const Required required[] = {{kColBrand, "Не вказано виробника для "},
                                      {kColCount, "Не вказана кількість для "},
                                      {kColPurchasePrice, "Не вказано закуп.ціна для "},
                                      {kColSalePrice, "Не вказано прод.ціна для "},
                                      {kColPurchaseSum, "Не вказано сума закупки для "},
                                      {kColSaleSum, "Не вказано прод.сума для "},
                                      {kColProfit, "Не вказано прибуток для "},
                                      {kColSupplier, "Не вказано постачальник для "}};
  const QString lineCaption = QStringLiteral("Увага");
  for (int i = 0; i < rows.size(); ++i) {
    OrderRow& row = rows[i];
    while (row.size() < kOrderColumns) row << QString();
    const int line = i + 1;
    const QString code = row.at(kColCode);
    const QString name = row.at(kColName).toLower();
    if (code.isEmpty() && row.at(kColName).isEmpty()) break;
    if (code.isEmpty())
      return fail(QStringLiteral("Не вказано код товару для ") + name + u'!', warn,
                  MsgIcon::Warning, line, kColCode);
    if (Blank(Cell(first, kColCode)))
      return fail(QStringLiteral("Перелік товарів порожній!"), lineCaption, MsgIcon::Warning, line,
                  kColCode);
    if (Blank(row.at(kColName)))
      return fail(QStringLiteral("Не вказано найменування для ") + code + u'!', lineCaption,
                  MsgIcon::Warning, line, kColName);
    for (const Required& r : required)
      if (Blank(row.at(r.column)))
        return fail(QString::fromUtf8(r.prefix) + name + u'!', lineCaption, MsgIcon::Warning, line,
                    r.column);
    if (row.at(kColNote).isEmpty()) row[kColNote] = QStringLiteral(" ");
  }

  // Nothing is stored cut short: a text longer than its column stops the save.
  auto limit = [&lengths](const char* column) {
    return lengths.value(QString::fromLatin1(column), std::numeric_limits<int>::max());
  };
  const QString headerValues[] = {h.client, h.paymentState, h.currency, h.orderState};
  for (int i = 0; i < 4; ++i)
    if (CodePoints(headerValues[i]) > limit(kHeaderTexts[i].column))
      return fail(TooLongText(kHeaderTexts[i].label, limit(kHeaderTexts[i].column)), warn,
                  MsgIcon::Warning);
  const int lines = StoredLines(rows);
  for (int i = 0; i < lines; ++i)
    for (int k = 0; k < 6; ++k)
      if (CodePoints(Cell(rows[i], kLineTextColumns[k])) > limit(kLineTexts[k].column))
        return fail(TooLongText(kLineTexts[k].label, limit(kLineTexts[k].column)), warn,
                    MsgIcon::Warning, i + 1, kLineTextColumns[k]);
  return out;
}

int StoredLines(const QList<OrderRow>& rows) {
  int n = 0;
  while (n < rows.size() &&
         (!Cell(rows.at(n), kColCode).isEmpty() || !Cell(rows.at(n), kColName).isEmpty()))
    ++n;
  return n;
}

QList<DbValue> OrderLineValues(const OrderHeader& h, const OrderRow& row) {
  return {h.client,
          h.paymentState,
          ParseNumber(h.prepayment),
          ParseSignedNumber(h.debt),
          h.currency,
          h.orderDate,
          h.issueDate,
          h.orderState,
          ParseNumber(h.discount),
          OrderNumberValue(h.number),
          Cell(row, kColCode),
          Cell(row, kColName),
          Cell(row, kColBrand),
          Cell(row, kColCar),
          ParseNumber(Cell(row, kColCount)),
          ParseNumber(Cell(row, kColPurchasePrice)),
          ParseNumber(Cell(row, kColSalePrice)),
          ParseNumber(Cell(row, kColPurchaseSum)),
          ParseNumber(Cell(row, kColSaleSum)),
          ParseSignedNumber(Cell(row, kColProfit)),
          Cell(row, kColSupplier),
          Cell(row, kColNote)};
}

const QString kSaveBusyText = QStringLiteral(
    "Замовлення не збережено: інші робочі місця зараз зберігають свої замовлення. "
    "Спробуйте зберегти ще раз.");

namespace {

// Raised inside the transaction to roll it back when the lines differ.
class LinesChangedError : public OrvelaError {
 public:
  LinesChangedError() : OrvelaError(QStringLiteral("lines changed")) {}
};

// Deletes the order's lines. Its heads go first, one statement each, the
// lines are logged out of the sales totals in one statement, and the heads'
// and the totals' triggers are told to leave the deleted lines alone:
// counting a thousand lines down one by one would cost more than the save
// itself. The
// save's snapshot makes it exact: both statements see the same committed
// lines, whose heads are the ones dropped, and a line that another program
// commits in between is neither deleted nor left counted in a dropped head.
void DeleteOrderLines(DbQuery& q, const OrderIdentity& order) {
  const QList<DbValue> identity = IdentityValues(order);
  q.Exec(kDeleteOrderHeadsSql, identity);
  q.Exec(kDeleteOrderHeadsAutoSql, identity);
  faults::Reach("order-save:heads-dropped");
  q.Exec(QStringLiteral("execute procedure STAT_DROPORDER(:Name_param1, :Name_param2, "
                        ":Name_param3, :Name_param4, :Name_param5)"),
         identity);
  q.Select(
      QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'ORVELA_HEADS_DROPPED', 1), "
                     "rdb$set_context('USER_TRANSACTION', 'ORVELA_TOTALS_DROPPED', 1) "
                     "from rdb$database"));
  q.Close();
  q.Exec(kDeleteOrderSql, identity);
  q.Select(
      QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'ORVELA_HEADS_DROPPED', null), "
                     "rdb$set_context('USER_TRANSACTION', 'ORVELA_TOTALS_DROPPED', null) "
                     "from rdb$database"));
  q.Close();
}

void WriteLines(DbQuery& q, const OrderHeader& header, const QList<OrderRow>& rows) {
  GrowingList names{QStringLiteral("SELECT ZNAMES FROM NAMEZ WHERE upper(ZNAMES) = "
                                   ":Name_param1"),
                    QStringLiteral("execute procedure PROCNAMEZ(-1,:Name_param1)"),
                    {}};
  GrowingList brands{QStringLiteral("SELECT NAMEBRAND FROM BRAND WHERE upper(NAMEBRAND) = "
                                    ":Name_param1"),
                     QStringLiteral("execute procedure PROCBRAND(-1,:Name_param1)"),
                     {}};
  GrowingList cars{QStringLiteral("SELECT NAMEAUTO FROM AUTOLIST WHERE upper(NAMEAUTO) = "
                                  ":Name_param1"),
                   QStringLiteral("execute procedure PROCAUTOLIST(-1,:Name_param1)"),
                   {}};
  const int lines = StoredLines(rows);
  for (int i = 0; i < lines; ++i) {
    const OrderRow& row = rows.at(i);
    q.SetSql(kInsertOrderLineSql);
    const QList<DbValue> values = OrderLineValues(header, row);
    for (int k = 0; k < values.size(); ++k) q.SetParam(k, values[k]);
    LabelLineValues(q, i + 1);
    q.ExecSql();
    names.Add(q, Cell(row, kColName), LineLabel(kColName), i + 1);
    brands.Add(q, Cell(row, kColBrand), LineLabel(kColBrand), i + 1);
    cars.Add(q, Cell(row, kColCar), LineLabel(kColCar), i + 1);
  }
}

// Writes the order's lines, counts them into the heads and adds their texts
// to the search index. The heads' trigger only tallies the lines of a marked
// transaction, per car, and ZAKAZHEAD_ADDBATCH adds the tallies in a
// statement per car and one for the order: two keyed updates for each of a
// thousand lines would cost a third of the save. Every line written here
// shares the order's head. The search index's trigger likewise only notes
// the marked lines' keys, and ZAKAZTEXT_ADDBATCH adds their texts in a
// statement per column instead of six look-ups a line; the sales totals'
// trigger too, and STAT_ADDBATCH logs the lines for the totals in one
// statement.
void WriteOrderLines(DbQuery& q, const OrderHeader& header, const QList<OrderRow>& rows) {
  q.Select(
      QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'ORVELA_HEADS_BATCH', 1), "
                     "rdb$set_context('USER_TRANSACTION', 'ORVELA_TEXT_BATCH', 1), "
                     "rdb$set_context('USER_TRANSACTION', 'ORVELA_TOTALS_BATCH', 1) "
                     "from rdb$database"));
  q.Close();
  WriteLines(q, header, rows);
  q.Exec(QStringLiteral("execute procedure ZAKAZHEAD_ADDBATCH"));
  q.Exec(QStringLiteral("execute procedure ZAKAZTEXT_ADDBATCH"));
  q.Exec(QStringLiteral("execute procedure STAT_ADDBATCH"));
}

// The order that a save over replaces: the replaced identity while it has
// lines, otherwise the one order that holds the replaced number now (its
// date, client or a state changed elsewhere). None when no order holds the
// number, or several do: then nobody's lines may go.
std::optional<OrderIdentity> OrderToSaveOver(DbQuery& q, const OrderIdentity& replaced) {
  q.Select(kOrderLinesUnsortedSql, IdentityValues(replaced));
  const bool hasLines = !q.Eof();
  q.Close();
  if (hasLines) return replaced;
  QList<OrderIdentity> holders;
  bool unaddressable = false;
  q.Select(QStringLiteral("select ZDATE, CLIENT, ZSOSTJANIE, OSOSTJANIE from ZAKAZHEAD where "
                          "NUMZAKAZ = :Number group by ZDATE, CLIENT, ZSOSTJANIE, OSOSTJANIE"),
           {OrderNumberValue(replaced.number)});
  for (; !q.Eof(); q.Next()) {
    // A null in the identity: no statement by identity reaches its lines.
    for (int i = 0; i < 4; ++i) unaddressable |= q.FieldIsNull(i);
    holders.append({q.FieldValue(0).toDate(), q.FieldText(1), q.FieldText(2), q.FieldText(3),
                    replaced.number});
  }
  q.Close();
  if (holders.size() != 1 || unaddressable) return std::nullopt;
  return holders.first();
}

}  // namespace

std::optional<OrderIdentity> CurrentOrderIdentity(const OrderIdentity& loaded) {
  return OrderToSaveOver(Db().IBQuery1, loaded);
}

SaveOutcome StoreOrder(const OrderData& order, const std::optional<OrderIdentity>& replaced,
                       const SaveChecks& checks) {
  SaveOutcome out;
  bool changed = false;
  OrderHeader header;
  const bool stored = RunInOrderTurn(
      [&](DbQuery& q) {
        header = order.header;
        changed = false;
        std::optional<OrderIdentity> current = replaced;
        if (replaced && checks.saveOver) {
          current = OrderToSaveOver(q, *replaced);
        } else if (replaced && checks.expectedLines &&
                   LinesFingerprint(q, *replaced) != *checks.expectedLines) {
          changed = true;
          throw LinesChangedError();
        }
        if (current) DeleteOrderLines(q, *current);
        const qint64 number = OrderNumberValue(header.number);
        if ((checks.uniqueNumber || checks.saveOver) &&
            (!current || number != OrderNumberValue(current->number))) {
          q.Select(QStringLiteral("select first 1 1 from ZAKAZHEAD where NUMZAKAZ = :Number"),
                   {number});
          const bool taken = !q.Eof();
          q.Close();
          if (taken) header.number = NextNumber(q);
        }
        WriteOrderLines(q, header, order.rows);
      },
      &out.error, kSaveBusyText, &out.attempts, Isolation::Snapshot);
  if (stored) {
    out.status = SaveStatus::Saved;
    out.number = header.number;
  } else if (changed) {
    out.status = SaveStatus::LinesChanged;
    out.error.clear();
  } else {
    out.status = SaveStatus::Failed;
  }
  return out;
}

bool SaveOrder(const OrderData& order, const std::optional<OrderIdentity>& replaced,
               QString* error) {
  const SaveOutcome out = StoreOrder(order, replaced, {});
  if (out.status != SaveStatus::Saved && error) *error = out.error;
  return out.status == SaveStatus::Saved;
}

}  // namespace orders
