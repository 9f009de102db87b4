// Ends the program cleanly when the session asks it to (SIGTERM, SIGINT,
// SIGHUP): the event loop quits and the database link closes as on "Вихід".
#pragma once

// First thing in main, before any thread exists: the signals are blocked in
// every thread (the database engine's included, whose waits must not be
// interrupted, and whose own handler must not shut the connection down).
void BlockTerminationSignals();

// Once the application object exists: the blocked signals are read from a
// descriptor by the event loop, which then leaves every event loop running,
// a message box's included, and lets no new one start.
void QuitOnTerminationSignals();

// True once a termination signal arrived; the program must not enter its
// main loop any more (a box shown before the loop ran may have caught it).
bool TerminationRequested();

// Ends the program from inside: the event loops leave as on a termination
// signal, and a main loop not yet started is not entered.
void EndProgram();
