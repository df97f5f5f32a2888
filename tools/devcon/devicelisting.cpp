#include "devicelisting.h"

#include "settings/gb18030.h"

namespace devcon {

namespace {

// Control characters would break the one-device-per-line form; ':' in an id would move
// the point where the reader expects the name to start; the separator "*=*" between the
// output's parts would move the devices after it into the next part. Every '=' between two '*'
// goes, so none is left even where separators overlap ("*=*=*").
std::string cleaned(const std::string& text, bool isId) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        const bool inSeparator = c == '=' && i > 0 && text[i - 1] == '*' && i + 1 < text.size() && text[i + 1] == '*';
        if (u < 0x20 || u == 0x7F)
            out += ' ';
        else if (isId && c == ':')
            out += '/';
        else if (inSeparator)
            out += '-';
        else
            out += c;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string formatListing(const std::vector<Device>& devices) {
    std::string text;
    for (const Device& device : devices) {
        const std::string id = cleaned(device.id, true);
        std::string name = cleaned(device.name, false);
        if (name.empty())
            name = id;
        text += id + " : " + name + "\r\n";
    }
    if (devices.empty())
        text += "No matching devices found.\r\n";
    else
        text += std::to_string(devices.size()) + " matching device(s) found.\r\n";
    // Device names come as UTF-8; the program reads the listing as GB18030.
    return vellumo::gb18030::fromUtf8(text);
}

} // namespace devcon
