#include "settings/gb18030.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace vellumo::gb18030 {

namespace {

struct IconvCloser {
    void operator()(iconv_t* cd) const {
        iconv_close(*cd);
        delete cd;
    }
};
using Converter = std::unique_ptr<iconv_t, IconvCloser>;

Converter open(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return Converter(new iconv_t(cd));
}

using Replacement = std::string_view (*)(char invalid);

/// The one conversion loop. Converts as much as possible; a byte that starts no valid
/// sequence is replaced by what `replacement` gives for it and skipped, and the
/// conversion goes on after it.
void convert(const Converter& cd, std::string_view input, Replacement replacement, std::string& output) {
    if (!cd)
        return;
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(*cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<size_t>(out - buffer));
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end.
        output.append(replacement(*in));
        ++in;
        --inLeft;
        iconv(*cd, nullptr, nullptr, nullptr, nullptr);
    }
}

// iconv descriptors carry state and must not be shared between threads.
const Converter& encoder() {
    static thread_local const Converter cd = open("GB18030", "UTF-8");
    return cd;
}

const Converter& decoder() {
    static thread_local const Converter cd = open("UTF-8", "GB18030");
    return cd;
}

constexpr std::string_view kEuro = "\xE2\x82\xAC";
// Code page 936 writes the euro sign as the single byte 0x80, which GB18030 lacks.
constexpr char kCodePageEuro = '\x80';

} // namespace

std::string fromUtf8(std::string_view utf8) {
    std::string output;
    output.reserve(utf8.size() + 8);
    const Replacement question = [](char) { return std::string_view("?"); };
    for (;;) {
        const size_t euro = utf8.find(kEuro);
        convert(encoder(), utf8.substr(0, euro), question, output);
        if (euro == std::string_view::npos)
            return output;
        output += kCodePageEuro;
        utf8.remove_prefix(euro + kEuro.size());
    }
}

std::string toUtf8(std::string_view bytes) {
    std::string output;
    output.reserve(bytes.size() * 3 / 2 + 8);
    // 0x80 can only be invalid where a character starts: as a trail byte GB18030 reads it itself.
    const Replacement replacementCharacter = [](char invalid) {
        return invalid == kCodePageEuro ? kEuro : std::string_view("\xEF\xBF\xBD");
    };
    convert(decoder(), bytes, replacementCharacter, output);
    return output;
}

} // namespace vellumo::gb18030
