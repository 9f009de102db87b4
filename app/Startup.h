// The start-up duties that belong to the program rather than to its main
// window: the working folder, where the database is, the one-time scripts.
#pragma once

#include <QStringList>
#include <functional>

namespace startup {

// Makes sure the folder "Archive" exists in the working folder and that
// SortClients has a value.
void PrepareWorkingFolder();

// Sets Path from the network mode: "Client" copies it from client.ini, "Server"
// points it at the database on the server (the settings IP and BD, as the
// server's setup writes them; without BD, this computer and the working
// folder's bd.fdb) and writes client.ini for the other workstations (the
// server's name, this computer's for a local one, and that same database); any
// other mode leaves it as it is.
void ResolveDatabaseLocation();

// Runs the upgrade scripts ClientsAuto.sql, Complekt.sql, ColumnTypes.sql,
// CurrencyIndex.sql, JournalHeads.sql, OrderNumbers.sql and HeadsBatch.sql once
// each, in that order, as their settings of the same names say.
void RunOneTimeScripts();
// Those scripts' names without ".sql", in the order they run; each is also
// its setting's key.
const QStringList& OneTimeScripts();
// Those of them that are still to run here (not marked done, their file there).
QStringList PendingOneTimeScripts();
// Runs the one script and marks it done as RunOneTimeScripts does;
// `progress` hears (statements run, statements in all).
void RunOneTimeScript(const QString& key, const std::function<void(int, int)>& progress = {});
// What the script does to the database, as the progress window names it
// ("Оновлення бази даних: підрахунок замовлень…").
QString OneTimeScriptStep(const QString& key);

}  // namespace startup
