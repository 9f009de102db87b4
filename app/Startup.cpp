#include "app/Startup.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/Settings.h"

namespace startup {

void PrepareWorkingFolder() {
  QDir current = QDir::current();
  if (!current.exists(QStringLiteral("Archive"))) current.mkdir(QStringLiteral("Archive"));
  if (ReadSetting(QStringLiteral("SortClients")).isEmpty())
    WriteSetting(QStringLiteral("SortClients"), QStringLiteral("0"));
}

void ResolveDatabaseLocation() {
  const QString folder = QDir::toNativeSeparators(QDir::currentPath());
  const QString sep = QDir::separator();
  const QString netMode = ReadSetting(QStringLiteral("NetMode"));
  if (netMode == QLatin1String("Client")) {
    WriteSetting(QStringLiteral("Path"), ReadClientSetting(QStringLiteral("Path")));
  } else if (netMode == QLatin1String("Server")) {
    // The database the server holds: BD on the computer IP when config.ini
    // names it (the server's own data folder), else this working folder's
    // bd.fdb on this computer.
    const QString named = ReadSetting(QStringLiteral("BD"));
    const QString database = named.isEmpty() ? folder + sep + QStringLiteral("bd.fdb") : named;
    QString host = named.isEmpty() ? QString() : ReadSetting(QStringLiteral("IP"));
    if (host.isEmpty()) host = QStringLiteral("localhost");
    WriteSetting(QStringLiteral("Path"), host + u':' + database);
    // The other workstations get the file this server opens, so that all of
    // them share one database; they reach this computer by its name.
    static const QStringList loopback{QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
                                      QStringLiteral("::1"), QStringLiteral("[::1]")};
    const QString shared =
        loopback.contains(host, Qt::CaseInsensitive) ? LocalComputerName() : host;
    WriteClientSetting(QStringLiteral("Path"), shared + u':' + database);
    WriteClientSetting(QStringLiteral("IP"), shared);
    WriteClientSetting(QStringLiteral("BD"), database);
  }
}

const QStringList& OneTimeScripts() {
  static const QStringList keys = {QStringLiteral("ClientsAuto"),  QStringLiteral("Complekt"),
                                   QStringLiteral("ColumnTypes"),  QStringLiteral("CurrencyIndex"),
                                   QStringLiteral("JournalHeads"), QStringLiteral("OrderNumbers"),
                                   QStringLiteral("HeadsBatch"),   QStringLiteral("SearchIndex"),
                                   QStringLiteral("SearchPending"), QStringLiteral("SalesTotals"),
                                   QStringLiteral("PriceLists")};
  return keys;
}

namespace {

QString Quoted(const char* name) {
  return u'\'' + QString::fromLatin1(name) + u'\'';
}

QString Exists(const char* table, const char* column, const char* name) {
  return QStringLiteral("exists(select 1 from %1 where %2 = %3)")
      .arg(QLatin1String(table), QLatin1String(column), Quoted(name));
}

QString Relation(const char* name) {
  return Exists("RDB$RELATIONS", "RDB$RELATION_NAME", name);
}
QString Index(const char* name) {
  return Exists("RDB$INDICES", "RDB$INDEX_NAME", name);
}
QString Procedure(const char* name) {
  return Exists("RDB$PROCEDURES", "RDB$PROCEDURE_NAME", name);
}

// A column (or a procedure's parameter) and the type the column types' script
// gives it: VARCHAR(length), or NUMERIC(18,4) where length is 0.
struct Typed {
  const char* owner;
  const char* name;
  int length;
};

// True when every one of `items` has its type; `fields` joins the columns or
// parameters (alias c, with owner and name columns) to RDB$FIELDS (alias f).
QString AllTyped(const QList<Typed>& items, const QString& fields, const char* ownerColumn,
                 const char* nameColumn) {
  QStringList matches;
  for (const Typed& t : items)
    matches << QStringLiteral("(c.%1 = %2 and c.%3 = %4 and %5)")
                   .arg(QLatin1String(ownerColumn), Quoted(t.owner), QLatin1String(nameColumn),
                        Quoted(t.name),
                        t.length ? QStringLiteral("f.RDB$CHARACTER_LENGTH = %1").arg(t.length)
                                 : QStringLiteral("f.RDB$FIELD_PRECISION = 18 and "
                                                  "f.RDB$FIELD_SCALE = -4"));
  return QStringLiteral(
             "(select count(*) from %1 join RDB$FIELDS f on f.RDB$FIELD_NAME = "
             "c.RDB$FIELD_SOURCE where %2) = %3")
      .arg(fields, matches.join(QStringLiteral(" or ")))
      .arg(items.size());
}

QString ColumnTypesDone() {
  static const QList<Typed> columns = {{"ZAKAZLIST", "PREDOPLATA", 0},
                                       {"ZAKAZLIST", "SKIDKA", 0},
                                       {"ZAKAZLIST", "ZAUTO", 2662},
                                       {"ZAKAZLIST", "COUNTS", 0},
                                       {"ZAKAZLIST", "ZAKCENA", 0},
                                       {"ZAKAZLIST", "PRODCENA", 0},
                                       {"CLIENTS", "SKIDKA", 0},
                                       {"POSTAVKA", "SKIDKA", 0},
                                       {"AUTOLIST", "NAMEAUTO", 2662},
                                       {"LISTRAHUNKI", "ZPOSTAVKA", 1352},
                                       {"LISTRAHUNKI", "ZCOUNT", 0},
                                       {"LISTRAHUNKI", "CENA", 0},
                                       {"LISTNAKLADNI", "ZPOSTAVKA", 1352},
                                       {"LISTNAKLADNI", "ZCOUNT", 0},
                                       {"LISTNAKLADNI", "PRODCENA", 0},
                                       {"CHECKS", "ZCOUNT", 0},
                                       {"CHECKS", "CENA", 0}};
  static const QList<Typed> parameters = {{"PROCZAKAZLIST", "P_PREDOPLATA", 0},
                                          {"PROCZAKAZLIST", "P_SKIDKA", 0},
                                          {"PROCZAKAZLIST", "P_ZAUTO", 2662},
                                          {"PROCZAKAZLIST", "P_COUNTS", 0},
                                          {"PROCZAKAZLIST", "P_ZAKCENA", 0},
                                          {"PROCZAKAZLIST", "P_PRODCENA", 0},
                                          {"PROCCLIENTS", "P_SKIDKA", 0},
                                          {"PROCPOSTAVKA", "P_SKIDKA", 0},
                                          {"PROCAUTOLIST", "P_NAMEAUTO", 2662},
                                          {"PROCLISTRAHUNKI", "P_ZPOSTAVKA", 1352},
                                          {"PROCLISTRAHUNKI", "P_ZCOUNT", 0},
                                          {"PROCLISTRAHUNKI", "P_CENA", 0},
                                          {"PROCLISTNAKLADNI", "P_ZPOSTAVKA", 1352},
                                          {"PROCLISTNAKLADNI", "P_ZCOUNT", 0},
                                          {"PROCLISTNAKLADNI", "P_PRODCENA", 0},
                                          {"PROCCHECKS", "P_ZCOUNT", 0},
                                          {"PROCCHECKS", "P_CENA", 0}};
  return AllTyped(columns, QStringLiteral("RDB$RELATION_FIELDS c"), "RDB$RELATION_NAME",
                  "RDB$FIELD_NAME") +
         QStringLiteral(" and ") +
         AllTyped(parameters, QStringLiteral("RDB$PROCEDURE_PARAMETERS c"), "RDB$PROCEDURE_NAME",
                  "RDB$PARAMETER_NAME");
}

// What a one-time script leaves in the database, as a condition on the
// database's own description: true once the script's work is there. Empty
// for a script whose work cannot be told from it.
QString ScriptDone(const QString& key) {
  if (key == QLatin1String("ClientsAuto"))
    return Relation("CLIENTSAUTO") + QStringLiteral(" and ") + Index("CLIENTSAUTO_CLIENT") +
           QStringLiteral(" and ") + Procedure("PROCCLIENTSAUTO");
  if (key == QLatin1String("Complekt"))
    return Relation("COMPLEKT") + QStringLiteral(" and ") + Index("COMPLEKT_VINCODE_UP") +
           QStringLiteral(" and ") + Index("COMPLEKT_MAUTO_UP") + QStringLiteral(" and ") +
           Procedure("PROCCOMPLEKT");
  if (key == QLatin1String("ColumnTypes")) return ColumnTypesDone();
  if (key == QLatin1String("CurrencyIndex")) return Index("ZAKAZLIST_EDOPLATI_ZDATE");
  if (key == QLatin1String("OrderNumbers"))
    return Index("ZAKAZHEAD_NUMZAKAZ") + QStringLiteral(" and ") + Relation("ORDERSAVELOCK") +
           QStringLiteral(" and exists(select 1 from ORDERSAVELOCK where ID = 1)");
  if (key == QLatin1String("HeadsBatch"))
    return QStringLiteral(
        "exists(select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'ZAKAZLIST_HEADS' "
        "and RDB$TRIGGER_INACTIVE = 0 "
        "and RDB$TRIGGER_SOURCE containing 'ORVELA_HEADS_BATCH' "
        "and RDB$TRIGGER_SOURCE containing 'ORVELA_HEADS_DROPPED') and "
        "exists(select 1 from RDB$PROCEDURES where RDB$PROCEDURE_NAME = "
        "'ZAKAZHEAD_ADDBATCH' and RDB$PROCEDURE_SOURCE containing 'ORVELA_HEADS_CARS')");
  if (key == QLatin1String("SearchPending"))
    return Relation("ZAKAZTEXT_PENDING") + QStringLiteral(" and ") + Procedure("ZAKAZTEXT_FOLD") +
           QStringLiteral(
               " and exists(select 1 from RDB$PROCEDURES where RDB$PROCEDURE_NAME = "
               "'ZAKAZLIST_SEARCH' and RDB$PROCEDURE_SOURCE containing 'ZAKAZTEXT_PENDING')");
  if (key == QLatin1String("PriceLists"))
    return Relation("PRICE_SUPPLIERS") + QStringLiteral(" and ") + Relation("PRICE_CHUNKS") +
           QStringLiteral(" and ") + Relation("PRICE_SETTINGS") + QStringLiteral(" and ") +
           Index("PRICE_CHUNKS_LAST") + QStringLiteral(" and ") + Index("PRICE_WORDS_WORD") +
           QStringLiteral(" and not ") + Relation("PRICE_OFFERS") +
           QStringLiteral(" and not exists(select 1 from RDB$RELATION_FIELDS where "
                          "RDB$RELATION_NAME = 'PRICE_WORDS' and RDB$FIELD_NAME = 'NAME_H')");
  // The order heads' and the search index's scripts count and gather afresh
  // in their last statement: their objects alone do not tell that they ran
  // through.
  return {};
}

// True when the database answers that the script's work is there; a database
// that cannot answer (closed, a table the condition names missing) says no.
bool ScriptEffectPresent(const QString& key) {
  const QString done = ScriptDone(key);
  if (done.isEmpty()) return false;
  bool present = false;
  QString error;
  const bool answered = RunInTransaction(
      [&](DbQuery& q) {
        q.Select(QStringLiteral("select iif(%1, 1, 0) from RDB$DATABASE").arg(done));
        present = !q.Eof() && q.FieldValue(0).toInt() == 1;
        q.Close();
      },
      &error);
  return answered && present;
}

}  // namespace

void RunOneTimeScripts() {
  // A script is marked done when it ran through, or when it failed but what it
  // makes is there all the same: a second workstation starting at the same
  // moment runs the same script, and one of the two fails on objects the other
  // holds. One that is missing, or fails with its work not there, runs again
  // at the next start.
  for (const QString& key : PendingOneTimeScripts()) RunOneTimeScript(key);
}

QStringList PendingOneTimeScripts() {
  QStringList pending;
  for (const QString& key : OneTimeScripts())
    if (ReadSetting(key).isEmpty() && QFileInfo::exists(key + QStringLiteral(".sql")))
      pending << key;
  return pending;
}

void RunOneTimeScript(const QString& key, const std::function<void(int, int)>& progress) {
  if (RunScriptFile(key + QStringLiteral(".sql"), progress) || ScriptEffectPresent(key))
    WriteSetting(key, QStringLiteral("1"));
}

QString OneTimeScriptStep(const QString& key) {
  static const QHash<QString, QString> steps = {
      {QStringLiteral("ClientsAuto"), QStringLiteral("автомобілі клієнтів")},
      {QStringLiteral("Complekt"), QStringLiteral("комплекти")},
      {QStringLiteral("ColumnTypes"), QStringLiteral("типи стовпців")},
      {QStringLiteral("CurrencyIndex"), QStringLiteral("індекс валют")},
      {QStringLiteral("JournalHeads"), QStringLiteral("підрахунок замовлень")},
      {QStringLiteral("OrderNumbers"), QStringLiteral("номери замовлень")},
      {QStringLiteral("HeadsBatch"), QStringLiteral("збереження замовлень")},
      {QStringLiteral("SearchIndex"), QStringLiteral("пошуковий індекс замовлень")},
      {QStringLiteral("SearchPending"), QStringLiteral("швидше збереження великих замовлень")},
      {QStringLiteral("SalesTotals"), QStringLiteral("підсумки статистики продажів")},
      {QStringLiteral("PriceLists"), QStringLiteral("прайс-листи постачальників")}};
  return QStringLiteral("Оновлення бази даних: %1…").arg(steps.value(key, key));
}

}  // namespace startup
