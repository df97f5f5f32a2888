/*
 * Makes each output name from the current time and a random suffix drawn after a wait.
 */
#include "composer/outputnamer.h"

#include "platform/clock.h"
#include "platform/pump.h"

namespace vellumo {

QString OutputNamer::next() {
    constexpr int kWaitMs = 1005;
    const QString stamp = m_clock.now().toString(QStringLiteral("yyyyMMddHHmmss"));
    // Reseeded from the clock's ticks at every call, so the suffix depends on when the name was
    // asked for.
    m_random.seed(std::mt19937::result_type(m_clock.ticks()));
    m_pump.waitWhile([] { return true; }, kWaitMs, 1);
    std::uniform_int_distribution<int> suffix(999, 9999);
    return stamp + QString::number(suffix(m_random));
}

} // namespace vellumo
