// The client names the user picks from (the journal's client filter, the
// order editor's client box, a document's recipients, the car editor's
// client), read from one statement and put in the one alphabetical order.
#pragma once

#include <QStringList>

namespace clients {

// Every CLIENT of the clients' table in the people's alphabetical order
// (CompareAlphabetically), equal names each kept.
QStringList ClientNames();

}  // namespace clients
