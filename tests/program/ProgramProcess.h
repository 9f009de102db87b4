// The real program in a folder of its own, started as a process of the test.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>
#include <vector>

// A copy of the program with its own config.ini beside it.
inline QString CopyProgram(const QString& folder, const QString& name = QStringLiteral("orvela")) {
  QDir().mkpath(folder);
  const QString file = QDir(folder).filePath(name);
  QFile::remove(file);
  if (!QFile::copy(QStringLiteral(ORVELA_PROGRAM), file)) return {};
  QFile config(QDir(folder).filePath("config.ini"));
  if (config.open(QIODevice::WriteOnly))
    config.write("[Main]\r\nSecurity=2\r\nClientsAuto=1\r\nComplekt=1\r\nSortClients=0\r\n");
  return file;
}

// Started processes are killed however the test ends.
struct Processes {
  std::vector<std::unique_ptr<QProcess>> list;
  QProcess* Start(const QString& program, const QProcessEnvironment& extra = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(QFileInfo(program).absolutePath());
    p->start(program, {});
    p->waitForStarted(10000);
    list.push_back(std::move(p));
    return list.back().get();
  }
  ~Processes() {
    for (auto& p : list) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
    }
  }
};
