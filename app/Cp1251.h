// Windows-1251, the code page of the shop's existing list and settings files.
#pragma once

#include <QByteArray>
#include <QString>

QString DecodeCp1251(const QByteArray& bytes);
// Characters the code page lacks become "?".
QByteArray EncodeCp1251(const QString& text);
