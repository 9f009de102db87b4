// Ends the program cleanly when the session asks it to (SIGTERM, SIGINT,
// SIGHUP): the event loop quits and the database link closes as on "Вихід".
#pragma once

// First thing in main, before any thread exists: the signals are blocked in
// every thread (the database engine's included, whose waits must not be
// interrupted, and whose own handler must not shut the connection down).
void BlockTerminationSignals();

// Once the application object exists: the blocked signals are read from a
// descriptor by the event loop, which then quits.
void QuitOnTerminationSignals();
