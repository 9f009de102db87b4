/*
 * Draws and looks up the journal's command icons. Looks holds a theme name, a colour and a glyph
 * for each role. DrawnIcon paints the glyph in white on a rounded tile with a gradient, at 16, 24,
 * 32 and 48 pixels, and JournalIcon asks the desktop theme for the theme name, falling back to the
 * drawn icon. For an unknown role both functions return a null icon.
 */
#include "journal/JournalIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

struct Look {
  const char* theme;
  QColor colour;
  const char* glyph;
};

// A function-local static, so the table is built once, on the first call.
const QHash<QString, Look>& Looks() {
  static const QHash<QString, Look> looks = {
      {"new", {"document-new", QColor(46, 139, 87), "+"}},
      {"card", {"document-open", QColor(52, 101, 164), "≡"}},
      {"debts", {"dialog-warning", QColor(204, 0, 0), "₴"}},
      {"paid", {"emblem-default", QColor(78, 154, 6), "✓"}},
      {"today", {"appointment-soon", QColor(245, 121, 0), "☼"}},
      {"info", {"dialog-information", QColor(52, 101, 164), "i"}},
      {"delete", {"edit-delete", QColor(164, 0, 0), "✕"}},
      {"clients", {"system-users", QColor(117, 80, 123), "☺"}},
      {"suppliers", {"go-home", QColor(143, 89, 2), "⌂"}},
      {"profit", {"office-chart-bar", QColor(32, 74, 135), "%"}},
      {"kit", {"package-x-generic", QColor(193, 125, 17), "▣"}},
      {"calc", {"accessories-calculator", QColor(85, 87, 83), "="}},
      {"rate", {"view-financial-list", QColor(78, 154, 6), "$"}},
      {"exit", {"application-exit", QColor(136, 138, 133), "←"}},
      {"clear", {"edit-clear", QColor(136, 138, 133), "⌫"}},
      {"paste", {"edit-paste", QColor(52, 101, 164), "↓"}},
      {"search", {"edit-find", QColor(32, 74, 135), "?"}},
  };
  return looks;
}

QPixmap Draw(const Look& look, int size) {
  QPixmap pix(size, size);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  // The tile keeps a 6% margin on each side: at 32 px it spans 1.92 to 30.08, with corner radius
  // 5.76 and an outline 32/24 ≈ 1.33 px wide.
  const QRectF tile(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
  QLinearGradient g(tile.topLeft(), tile.bottomLeft());
  g.setColorAt(0, look.colour.lighter(130));
  g.setColorAt(1, look.colour);
  p.setPen(QPen(look.colour.darker(140), size / 24.0));
  p.setBrush(g);
  p.drawRoundedRect(tile, size * 0.18, size * 0.18);
  QFont f;
  // The glyph is 58% of the icon's size, cut down to a whole pixel: 32 × 0.58 = 18.56 gives 18.
  f.setPixelSize(int(size * 0.58));
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(tile, Qt::AlignCenter, QString::fromUtf8(look.glyph));
  return pix;
}

}  // namespace

QIcon DrawnIcon(const QString& role) {
  const auto it = Looks().find(role);
  if (it == Looks().end()) return {};
  QIcon icon;
  for (int size : {16, 24, 32, 48}) icon.addPixmap(Draw(*it, size));
  return icon;
}

QIcon JournalIcon(const QString& role) {
  const auto it = Looks().find(role);
  if (it == Looks().end()) return {};
  // fromTheme returns the fallback when the current theme has no icon of that name.
  return QIcon::fromTheme(QLatin1String(it->theme), DrawnIcon(role));
}
