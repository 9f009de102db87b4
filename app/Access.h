// Who is logged in: nobody yet, the administrator, or a user (whose windows
// hide the administrator's commands and fields).
#pragma once

enum class Access { None = 0, Administrator = 1, User = 2 };
