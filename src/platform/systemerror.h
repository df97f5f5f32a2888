#pragma once

#include <QString>

namespace vellumo {

/// What a failed system call's error number means, in the user's language, for the reason
/// shown in brackets after a message. The one place such numbers become text: the C library's
/// own texts are English ("Unknown error" for some), and Qt's follow them.
QString systemErrorText(int error);

} // namespace vellumo
