// Reads an .xlsx file back with a real reader (Python's openpyxl) and hands
// the first sheet over as JSON: name, widths, page setup, selection and every
// cell with its value, type, number format, font, fill, border and alignment.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTest>

inline const char* kXlsxReaderScript = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = {"sheets": wb.sheetnames, "name": ws.title, "maxRow": ws.max_row,
       "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.width},
       "paper": str(ws.page_setup.paperSize), "orientation": ws.page_setup.orientation,
       "margins": [ws.page_margins.left, ws.page_margins.right,
                   ws.page_margins.top, ws.page_margins.bottom],
       "selection": ws.sheet_view.selection[0].activeCell, "cells": {}}
for row in ws.iter_rows():
    for c in row:
        v = c.value
        if hasattr(v, "isoformat"):
            v = v.date().isoformat()
        b = c.border
        out["cells"][c.coordinate] = {
            "v": v, "t": c.data_type, "fmt": c.number_format,
            "font": c.font.name, "size": c.font.sz, "bold": bool(c.font.b),
            "fill": c.fill.fgColor.rgb if c.fill.fill_type == "solid" else None,
            "border": [b.left.style, b.right.style, b.top.style, b.bottom.style],
            "align": c.alignment.horizontal}
print(json.dumps(out))
)PY";

// The first python3 that has openpyxl: the system's own first (where the
// Debian package puts it, whatever other python3 comes first on PATH); "" if none.
inline QString XlsxReaderPython() {
  static const QString found = [] {
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
      QProcess p;
      p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
      if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return python;
    }
    return QString();
  }();
  return found;
}

inline bool HaveXlsxReader() {
  return !XlsxReaderPython().isEmpty();
}

// The sheet as JSON; an empty object (and a failed check) when it cannot be read.
inline QJsonObject ReadXlsx(const QString& path) {
  QProcess p;
  p.start(XlsxReaderPython(), {QStringLiteral("-c"), QString::fromUtf8(kXlsxReaderScript), path});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    qWarning("reader failed: %s", p.readAllStandardError().constData());
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

#define SKIP_WITHOUT_XLSX_READER() \
  if (!HaveXlsxReader()) QSKIP("python3 with openpyxl is not installed")
