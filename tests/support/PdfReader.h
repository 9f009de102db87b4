// Reads a PDF file back with poppler's tools: the text of its pages laid out
// as on paper (pdftotext -layout), and every word with its box (-bbox).
#pragma once

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>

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

// The words that lie between x `from` and `to` (points), line by line from the
// top of each page and left to right, joined without blanks: where a wrapped
// text's lines are read back whole.
inline QString ColumnText(const QList<PdfWord>& words, double from, double to) {
  QList<PdfWord> column;
  for (const PdfWord& w : words)
    if (w.xMin >= from - 0.5 && w.xMax <= to + 0.5) column.append(w);
  std::stable_sort(column.begin(), column.end(), [](const PdfWord& a, const PdfWord& b) {
    return a.page != b.page ? a.page < b.page : a.yMin < b.yMin;
  });
  // Words of one line may stand a little higher or lower than each other.
  QString text;
  for (qsizetype start = 0; start < column.size();) {
    qsizetype end = start + 1;
    while (end < column.size() && column[end].page == column[start].page &&
           column[end].yMin < column[start].yMin + 2)
      ++end;
    QList<PdfWord> line = column.mid(start, end - start);
    std::stable_sort(line.begin(), line.end(),
                     [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    for (const PdfWord& w : line) text += w.text;
    start = end;
  }
  return text;
}

// The pairs of words whose boxes overlap by more than `slack` points both ways
// (text painted over text), as "first / second".
inline QStringList OverlappingWords(const QList<PdfWord>& words, double slack = 0.5) {
  QStringList pairs;
  for (qsizetype i = 0; i < words.size(); ++i)
    for (qsizetype j = i + 1; j < words.size(); ++j) {
      const PdfWord& a = words[i];
      const PdfWord& b = words[j];
      if (a.page != b.page) continue;
      const double across = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
      const double down = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
      if (across > slack && down > slack) pairs.append(a.text + " / " + b.text);
    }
  return pairs;
}

// The words not wholly inside `area` (points from the page's top left).
inline QStringList WordsOutside(const QList<PdfWord>& words, const QRectF& area) {
  QStringList outside;
  for (const PdfWord& w : words)
    if (w.xMin < area.left() - 0.5 || w.xMax > area.right() + 0.5 || w.yMin < area.top() - 0.5 ||
        w.yMax > area.bottom() + 0.5)
      outside.append(w.text);
  return outside;
}

// A text squeezed to single blanks, so that a layout's columns compare easily.
inline QString Squeezed(const QString& text) {
  return text.simplified();
}
