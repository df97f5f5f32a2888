#include "settings/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace vellumo::gbk {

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

/// Converts as much as possible; on a bad input sequence emits `replacement` and skips one character.
QByteArray convert(const Converter& cd, const QByteArray& input, const QByteArray& replacement,
                   const std::function<size_t(unsigned char)>& characterLength) {
    QByteArray output;
    if (!cd)
        return output;
    output.reserve(input.size() * 2 + 8);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(*cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<qsizetype>(out - buffer));
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (truncated sequence at the end): replace and move on.
        output.append(replacement);
        const size_t step = std::min(characterLength(static_cast<unsigned char>(*in)), inLeft);
        in += step;
        inLeft -= step;
        iconv(*cd, nullptr, nullptr, nullptr, nullptr);
    }
    return output;
}

} // namespace

QByteArray encode(const QString& text) {
    static thread_local const Converter cd = open("GBK", "UTF-8");
    // A character GBK lacks is one whole UTF-8 sequence: one '?' for it.
    return convert(cd, text.toUtf8(), QByteArrayLiteral("?"), [](unsigned char lead) -> size_t {
        return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    });
}

QString decode(const QByteArray& bytes) {
    static thread_local const Converter cd = open("UTF-8", "GBK");
    return QString::fromUtf8(convert(cd, bytes, QByteArrayLiteral("\xEF\xBF\xBD"), [](unsigned char) -> size_t { return 1; }));
}

} // namespace vellumo::gbk
