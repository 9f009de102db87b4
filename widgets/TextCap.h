// The cap of a text field at what its database column holds.
#pragma once

class QLineEdit;

// Caps `edit` at `limit` characters counted as the database counts them (code
// points; app/TextLength.h). Typed or pasted text that would pass the cap is
// cut at the end of what was put in, never inside a character. A longer text
// the program itself puts in (a stored value, by setText) stays whole: it may
// be shortened, never lengthened. Calling it again for the same field changes
// its cap; the field's own maxLength (which counts UTF-16 units) is lifted.
void CapTextLength(QLineEdit* edit, int limit);
