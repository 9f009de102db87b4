#include "widgets/HelpKey.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QWidget>

#include "app/Installation.h"
#include "app/Seams.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"

namespace {

constexpr auto kContents = "index.html";

// The windows by their object names, each to the page that tells its work.
// A window not named here (the splash, the calendar, the about box, the
// lookup picker, a box) takes the page of the window below it.
const QHash<QString, QString>& Pages() {
  static const QHash<QString, QString> pages = [] {
    QHash<QString, QString> p;
    const auto add = [&p](const char* page, std::initializer_list<const char*> windows) {
      for (const char* w : windows) p.insert(QLatin1String(w), QLatin1String(page));
    };
    add("orders.html", {"TForm1", "TForm3", "TForm27"});
    add("clients.html", {"TForm7", "TForm8", "TForm12", "TForm53", "TForm54", "TForm55"});
    add("suppliers.html",
        {"TForm13", "TForm14", "TForm9", "TForm32", "TForm33", "TForm43", "TForm19", "TForm10"});
    add("kits.html", {"TForm50", "TForm51", "TForm52"});
    add("prices.html", {"TFormPriceLists", "TFormPriceColumns", "TFormPriceSearch", "TFormPriceRules"});
    add("documents.html", {"TForm21", "TForm23", "TForm25", "TForm42", "TForm36"});
    add("statistics.html", {"TForm15", "TForm28"});
    add("mail.html", {"TForm20", "TForm41"});
    add("archives.html", {"TForm29"});
    add("settings.html", {"TForm39", "TForm40"});
    return p;
  }();
  return pages;
}

// F1 without modifiers (Shift+F1 stays Qt's "What's this?").
bool IsHelpKey(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Takes F1 before any window's shortcuts and controls do: as a shortcut
// override, so that no action's shortcut fires on it, then as the key press,
// which opens the help for the window the key was pressed in.
class HelpKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !IsHelpKey(event))
      return false;
    event->accept();
    if (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      const QWidget* widget = qobject_cast<QWidget*>(watched);
      const QWidget* window = widget ? widget->window() : QApplication::activeWindow();
      RunGuarded([window] { OpenHelpFor(window); });
    }
    return true;
  }
};

}  // namespace

QString HelpPageOf(const QWidget* window) {
  for (const QWidget* w = window ? window->window() : nullptr; w;
       w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
    const QString page = Pages().value(w->objectName());
    if (!page.isEmpty()) return page;
  }
  return QLatin1String(kContents);
}

void OpenHelpFor(const QWidget* window) {
  // A shop that keeps the help file of its own in the working folder gets it.
  const QString chm = QDir::current().filePath(QStringLiteral("Help.chm"));
  if (QFileInfo::exists(chm)) {
    OpenDocument(chm);
    return;
  }
  const QString file =
      installation::GuideFolder(QCoreApplication::applicationDirPath()) + u'/' + HelpPageOf(window);
  const QString shown = QDir::toNativeSeparators(file);
  if (!QFileInfo::exists(file)) {
    ShowWarning(QStringLiteral("Посібник користувача не знайдено: %1").arg(shown));
    return;
  }
  const QString unopened =
      QStringLiteral("Немає програми, що відкриває сторінки HTML; посібник користувача: %1")
          .arg(shown);
  if (!OpenDocument(file, [unopened] { ShowWarning(unopened); })) ShowWarning(unopened);
}

void InstallHelpKey() {
  QCoreApplication* app = QCoreApplication::instance();
  const QString name = QStringLiteral("HelpKeyFilter");
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new HelpKeyFilter(app);
  filter->setObjectName(name);
  app->installEventFilter(filter);
}
