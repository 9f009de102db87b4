// A window's writing statement the usual way (app/Connection.h's ExecWrite:
// its own transaction, committed at once), its failure shown to the user.
#pragma once

#include <QList>
#include <QString>

#include "app/Database.h"

// On failure the error's text is shown under `errorTitle` (error icon) and
// false is returned; nothing of the statement stays in the database.
bool ExecWrite(const QString& sql, const QList<DbValue>& values,
               const QString& errorTitle = QStringLiteral("Помилка"));
