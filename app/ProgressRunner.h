// Long file work off the window's thread: a modal progress bar with a cancel
// button while a worker thread does the work; the windows keep painting.
#pragma once

#include <QString>
#include <functional>

#include "app/Archive.h"

class QWidget;

// Runs the work on a thread of its own and waits for it in an event loop,
// showing `text` and how far the work got. "Скасувати" asks the work to stop
// (its progress then answers false). What the work threw is thrown here.
void RunWithProgress(QWidget* parent, const QString& text,
                     const std::function<void(const ArchiveProgress&)>& work);
