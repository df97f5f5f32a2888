// Share messages: any datagram is refused by the opener or opens to the text it sealed; any text
// is refused by the parser or parsed to a message whose composed form parses to itself again.
#include "sharing/messagesealer.h"
#include "sharing/sharemessage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    constexpr qint64 kNow = 1'700'000'000'000;
    // Fresh each time: the opener remembers every nonce it accepted.
    vellumo::MessageSealer sealer(vellumo::ShareKey{});

    // Forged input never opens (the fuzzer cannot guess a secretbox tag).
    if (sealer.open(bytes, kNow).ok())
        std::abort();
    const auto opened = sealer.open(sealer.seal(bytes, kNow), kNow);
    const qsizetype sealedSize = (bytes.size() + 20 + 255) / 256 * 256 + 40;
    if (sealedSize <= vellumo::kMaxDatagramBytes && (!opened || opened.value() != bytes))
        std::abort();

    const auto message = vellumo::parseMessage(bytes);
    if (!message)
        return 0;
    const QByteArray composed = vellumo::composeMessage(*message);
    const auto again = vellumo::parseMessage(composed);
    if (!again || vellumo::composeMessage(*again) != composed)
        std::abort();
    return 0;
}
