#include "devicelisting.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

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

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// Device names come as UTF-8; files the program reads are GBK. Characters GBK lacks become '?'.
std::string toGbk(const std::string& utf8) {
    const iconv_t raw = iconv_open("GBK", "UTF-8");
    if (raw == reinterpret_cast<iconv_t>(-1))
        return utf8;
    const std::unique_ptr<void, IconvCloser> cd(raw);
    std::string out;
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(raw, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        out += '?';
        const auto lead = static_cast<unsigned char>(*in);
        size_t step = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        step = step < inLeft ? step : inLeft;
        in += step;
        inLeft -= step;
        iconv(raw, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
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
    return toGbk(text);
}

} // namespace devcon
