// How long a text is as the database counts it.
#pragma once

#include <QStringView>

// Characters as the engine counts them in a UTF8 column: code points, so that
// a character outside the basic plane (an emoji, say), which a QString keeps
// as two units, counts once.
qsizetype CodePoints(QStringView text);
