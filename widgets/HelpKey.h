// F1 and "Допомога" → "Посібник користувача": the help for the window in
// front. The working folder's Help.chm when the shop keeps one there, as the
// program always opened it; otherwise the user guide's page about that window,
// in the desktop's browser.
#pragma once

#include <QString>

class QWidget;

// The guide's page ("orders.html") about `window`: its own when the window is
// one the guide describes, otherwise that of the window it was opened over
// (a box, a file dialog, the print preview), and the contents at last.
QString HelpPageOf(const QWidget* window);

// Opens the help for `window`: Help.chm of the working folder, or the guide's
// page about it. A guide that is missing or that nothing opens is said in a box.
void OpenHelpFor(const QWidget* window);

// Makes F1 open the help for the window it is pressed in, in every window of
// the application. Once per application; later calls do nothing.
void InstallHelpKey();
