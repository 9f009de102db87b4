// Orvela: orders, clients and documents of a car-parts shop.
#include <QApplication>
#include <QMainWindow>

#include "app/Database.h"
#include "app/Seams.h"

int main(int argc, char** argv) {
  int rc = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvela"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvela"));
    DataModule db;
    // Registers a pointer to the local module, which lives only until the closing brace below.
    SetDataModule(&db);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Orvela v.1.0 (Оновлення 17.01.2025)"));
    window.resize(1024, 597);
    window.show();

    QString error;
    if (!ConnectDatabase(&error)) ShowError(error, QStringLiteral("Помилка підключення"));
    rc = app.exec();
  }
  // Runs after the braced scope, so the window, the data module and the application are already
  // destroyed when the engine is shut down.
  ShutdownDatabaseEngine();
  return rc;
}
