// show_clients OUTDIR [DATABASE]: shows the clients' windows on a copy of the
// benchmark shop and saves a picture of each into OUTDIR, for a look at their
// layout.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "app/Database.h"
#include "app/Seams.h"
#include "bench/DataGenerator.h"
#include "directories/CarEditor.h"
#include "directories/CarPickerWindow.h"
#include "directories/CarsWindow.h"
#include "directories/ClientEditor.h"
#include "directories/ClientInfoWindow.h"
#include "directories/ClientsWindow.h"
#include "lookup/LookupCaller.h"

namespace {

// Shows the window, processes events five times so layout and painting can finish, saves its
// picture as folder/name.png, prints the path and hides the window again.
void Save(QWidget& w, const QString& folder, const QString& name) {
  w.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  w.grab().save(path);
  std::printf("%s\n", qPrintable(path));
  w.hide();
}

// A lookup caller with no grid behind it: it reports column 3 and ignores cell writes and focus
// requests, so the car picker can be prepared outside the order editor.
class NoGrid : public LookupCaller {
 public:
  int CurrentColumn() const override { return 3; }
  void WriteCurrentCell(const QString&) override {}
  void FocusGrid() override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  fake::Install();
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: show_clients OUTDIR [DATABASE]\n");
    return 2;
  }
  const QString out = args[1];
  QDir().mkpath(out);
  // An empty DATABASE argument also falls back to the cached generated shop, here one of 20,000
  // lines.
  QString source = args.size() > 2 ? args[2] : QString();
  if (source.isEmpty())
    source = CachedShopDatabase(QStringLiteral(ORVELA_BENCH_DATA), QStringLiteral(ORVELA_TEMPLATE),
                                20000);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("show.fdb"));
  if (!QFile::copy(source, file)) return 1;
  // Owner read and write are set on the copy, so the database can be opened for writing whatever
  // the source file's permissions were.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  {
    DataModule db;
    SetDataModule(&db);
    OpenEmbedded(db.IBDatabase1, file);
    TForm7 clients(nullptr);
    Save(clients, out, QStringLiteral("TForm7-clients"));
    auto* list = clients.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    // The clients window owns its editor. The same editor is prepared twice, first as new and then
    // for a change.
    TForm8* editor = clients.Editor();
    editor->Prepare(EditMode::New);
    Save(*editor, out, QStringLiteral("TForm8-new-client"));
    // The lambda is called at once and returns the texts of every column of the first client row.
    // It needs at least one client in the list.
    editor->Prepare(EditMode::Change, [&] {
      QStringList row;
      for (int c = 0; c < list->columnCount(); ++c) row << list->topLevelItem(0)->text(c);
      return row;
    }());
    Save(*editor, out, QStringLiteral("TForm8-change-client"));
    TForm12 card(nullptr);
    // The client card is filled from the first column of the first client row.
    card.Fill(list->topLevelItem(0)->text(0));
    Save(card, out, QStringLiteral("TForm12-client-card"));

    TForm53 cars(nullptr);
    Save(cars, out, QStringLiteral("TForm53-cars"));
    cars.Editor()->Prepare(EditMode::New);
    Save(*cars.Editor(), out, QStringLiteral("TForm54-new-car"));
    auto* carList = cars.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    TForm55 picker;
    NoGrid grid;
    // The picker gets the first car's first-column text and the grid-less caller.
    picker.Prepare(carList->topLevelItem(0)->text(0), &grid);
    Save(picker, out, QStringLiteral("TForm55-car-picker"));
    // The data module is cleared before it is destroyed at the end of the block.
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  return 0;
}
