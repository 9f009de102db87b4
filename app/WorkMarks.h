// Marks of work that leaves the database in a state of its own while it runs:
// a restore shuts the database down on its server, a server archive holds it
// under the engine's backup lock. The mark is a small file beside the
// database, created before the state is entered, held locked by the process
// doing the work, and removed once the state is left. A mark that is there but
// not held was left by a process that ended on the way (a crash, a kill, a
// power cut): the next start, or the next such work, puts the database right
// and says so.
#pragma once

#include <QString>

enum class WorkKind {
  Shutdown,  // a restore shut the database down
  Backup,    // an archive began the engine's backup lock
};

// The mark's file for the database file `database`.
QString WorkMarkFile(const QString& database, WorkKind kind);

enum class MarkState {
  Absent,
  Held,  // another running process does that work now
  Left,  // nobody holds it: the work was interrupted
};
MarkState StateOfWorkMark(const QString& database, WorkKind kind);

// Drops a mark that was left (the state it stood for has been put right).
void RemoveWorkMark(const QString& database, WorkKind kind);

// A mark held for the life of the object (or until Release).
class WorkMark {
 public:
  // Creates and locks the mark; throws FileError when it cannot be made, or
  // OrvelaError when another running process holds it.
  WorkMark(const QString& database, WorkKind kind);
  ~WorkMark();
  WorkMark(const WorkMark&) = delete;
  WorkMark& operator=(const WorkMark&) = delete;

  // Removes the mark now (the state is left).
  void Release();

 private:
  QString file_;
  int fd_ = -1;
};
