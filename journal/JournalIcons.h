// The journal's pictures: the desktop theme's icon when it has one, otherwise
// one of our own drawn here, all in the same style.
#pragma once

#include <QIcon>
#include <QString>

// `role` names the command: "new", "card", "debts", "paid", "today", "info",
// "delete", "clients", "suppliers", "profit", "kit", "calc", "rate", "exit",
// "clear", "paste", "search".
QIcon JournalIcon(const QString& role);
// Our own drawing alone, without the theme.
QIcon DrawnIcon(const QString& role);
