// What an engine error means for the user: a Ukrainian sentence chosen by the
// status codes of the error, followed by the engine's own text for whoever
// looks after the database.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "app/Errors.h"

// The parts of an engine status that the descriptions use, in order.
struct EngineStatus {
  QList<qint64> codes;    // the gds codes
  QStringList strings;    // string arguments (file names, host names...)
  QList<qint64> numbers;  // number arguments (expected and actual lengths...)
  QList<int> osErrors;    // operating-system error numbers
  QString text;           // the engine's formatted text
};

// The Ukrainian first line for the status; empty when nothing specific is known.
QString DescribeEngineError(const EngineStatus& status);

// The error the program raises for the status: text() is the description and
// the engine's text on the next line.
DatabaseError MakeEngineError(const EngineStatus& status);

// "Текст «...» задовгий: ..." for a text of `length` characters where at most
// `limit` fit; `what` names the parameter or column when known.
QString TextTooLongMessage(const QString& text, qsizetype length, qsizetype limit,
                           const QString& what = QString(), const QString& unit = QString());
