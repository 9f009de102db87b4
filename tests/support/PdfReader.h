// Reads a PDF file back with poppler's tools: the text of its pages laid out
// as on paper (pdftotext -layout), and every word with its box (-bbox).
#pragma once

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

inline QString RunPoppler(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every page, in page order.
inline QStringList PdfPages(const QString& path) {
  QStringList pages = RunPoppler(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), path, QStringLiteral("-")})
                          .split(QChar(u'\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

struct PdfWord {
  int page = 0;                                   // 1-based
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the page's top left
  QString text;
};

inline QList<PdfWord> PdfWords(const QString& path) {
  const QString html =
      RunPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  static const QRegularExpression word(QStringLiteral(
      R"RX(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)RX"));
  QList<PdfWord> words;
  int page = 0;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      ++page;
      continue;
    }
    PdfWord w;
    w.page = page;
    w.xMin = m.captured(1).toDouble();
    w.yMin = m.captured(2).toDouble();
    w.xMax = m.captured(3).toDouble();
    w.yMax = m.captured(4).toDouble();
    w.text = m.captured(5)
                 .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                 .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                 .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                 .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    words.append(w);
  }
  return words;
}

// The words equal to `text`, in reading order.
inline QList<PdfWord> FindWords(const QList<PdfWord>& words, const QString& text) {
  QList<PdfWord> found;
  for (const PdfWord& w : words)
    if (w.text == text) found.append(w);
  return found;
}

// A text squeezed to single blanks, so that a layout's columns compare easily.
inline QString Squeezed(const QString& text) {
  return text.simplified();
}
