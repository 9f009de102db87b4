// The start-up duties that belong to the program rather than to its main
// window: the working folder, where the database is, the one-time scripts.
#pragma once

#include <QStringList>

// Makes sure the folder "Archive" exists in the working folder and that
// SortClients has a value.
void PrepareWorkingFolder();

// Keeps up to 128 MB of freed memory in the process instead of handing it
// back at once: the journal's lists of a hundred thousand rows are read on a
// thread of their own, and giving that memory back after every list made the
// next one fault it in again.
void KeepFreedMemory();

// Sets Path from the network mode: "Client" copies it from client.ini, "Server"
// points it at the working folder's bd.fdb and writes client.ini for the other
// workstations (this computer's name and that same bd.fdb); any other mode
// leaves it as it is.
void ResolveDatabaseLocation();

// Runs the upgrade scripts ClientsAuto.sql, Complekt.sql, ColumnTypes.sql,
// CurrencyIndex.sql and JournalHeads.sql once each, in that order, as their
// settings of the same names say.
void RunOneTimeScripts();
// Those scripts' names without ".sql", in the order they run; each is also
// its setting's key.
const QStringList& OneTimeScripts();
