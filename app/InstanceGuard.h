// The first-instance guard: one running copy per program file. A later start
// of the same file asks the first copy to bring its window to the front and
// ends with exit code 1 before it shows anything.
#pragma once

#include <QString>
#include <functional>

#include "app/Errors.h"

class QObject;

// Owns one operating-system handle (here a file descriptor; -1 when none) and
// closes it on destruction.
class tHandledObject {
 public:
  explicit tHandledObject(QString name) : name_(std::move(name)) {}
  virtual ~tHandledObject();
  tHandledObject(const tHandledObject&) = delete;
  tHandledObject& operator=(const tHandledObject&) = delete;
  const QString& Name() const { return name_; }
  int Handle() const { return handle_; }

 protected:
  QString name_;
  int handle_ = -1;
};

// The named block: a small file in the user's runtime folder, named after the
// guard name and mapped into memory. The first instance holds an exclusive
// lock on it for its whole life; the kernel drops the lock with the process,
// so a crashed instance never leaves a false "already running" behind.
// Where the session names no runtime folder, the program keeps its own in the
// temporary folder; either is used only when it is this user's alone (a real
// folder, owned by the user, closed to others), and the file only when it is a
// plain file of the user's, never through a link.
class tSharedMem : public tHandledObject {
 public:
  tSharedMem(const QString& name, quint32 size);  // throws eSharedResources
  ~tSharedMem() override;
  void* View() const { return view_; }
  // True when this process now holds the block alone (it is the first instance).
  bool TryLock();

 private:
  quint32 size_ = 0;
  void* view_ = nullptr;
};

// The block could not be made; the text is "Ошибка создания %s(%s):\r\n%s", the
// last part the system's reason or why the folder or file was not trusted.
class eSharedResources : public OrvelaError {
 public:
  using OrvelaError::OrvelaError;
};

// "Veltrix_FirstInstace_" + the path with "/" separators, upper-cased.
QString GuardName(const QString& programPath);
// Where the block and the local socket of a guard name live.
QString GuardBlockFile(const QString& guardName);
QString GuardSocketPath(const QString& guardName);

// Returns when this process is the first instance of the program file;
// otherwise raises the first instance's window and ends the process with 1.
// Throws eSharedResources when the block cannot be made.
void GuardFirstInstance(const QString& programPath);

// After the application object exists: listens for later starts, as long as
// `owner` lives, and calls `knocked` when one knocks (the caller brings its
// window to the front).
void ListenForLaterInstances(QObject* owner, std::function<void()> knocked);

// Unmaps and closes the block at the end of the run.
void ReleaseFirstInstanceGuard();
