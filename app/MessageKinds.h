// What a message box is made of besides its texts: the icon and the buttons.
// Plain values, so that code below the windows can describe a box that its
// window then shows (widgets/Dialogs.h).
#pragma once

enum class MsgIcon { None, Information, Warning, Error, Question };

// Buttons of a message box, combined with |; the result is one of them.
enum MsgButton : int { MsgOk = 1, MsgYes = 2, MsgNo = 4, MsgCancel = 8 };
