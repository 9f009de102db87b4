// What an interrupted restore or archive (a crash, a kill, a power cut) left
// behind, found at start and put right, each told to the user:
// - a database that a restore left shut down on its server is brought online;
// - beside the database file, an unpacked archive that was never put in place
//   ("bd.fdb.new", and half-written files of the archive's own) is removed; the
//   replaced database's second name ("bd.fdb.old") is dropped when it is the
//   database itself and offered for removal otherwise;
// - with no database file at all, a leftover whole database is offered back
//   in its place (a new empty database is then made only when the user asks);
// - the engine's backup lock that an archive left is ended.
#pragma once

// Before the link opens: the first three.
void CheckBeforeConnecting();
// After the link has opened: the backup lock.
void CheckAfterConnecting();
