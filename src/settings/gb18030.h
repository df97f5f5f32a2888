#pragma once

#include <string>
#include <string_view>

/// GB18030 conversion in plain C++, so the device-console helper uses the same code as the program.
/// GB18030 gives every GBK character the bytes GBK gives it and also holds every other character,
/// so files written by GBK-only peers read the same and nothing is lost as '?'.
namespace vellumo::gb18030 {

/// UTF-8 to GB18030, except that the euro sign keeps code page 936's single byte 0x80, which
/// GBK readers expect. Each byte that is not valid UTF-8 becomes '?'.
std::string fromUtf8(std::string_view utf8);
/// GB18030 or code page 936 (0x80 is the euro sign) to UTF-8. Each invalid byte becomes
/// U+FFFD; never fails.
std::string toUtf8(std::string_view bytes);

} // namespace vellumo::gb18030
