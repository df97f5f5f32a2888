/*
 * Builds a six-character name of digits and capital letters, seeding a Mersenne Twister from
 * std::random_device on every call.
 */
#include "sharing/randomname.h"

#include <random>

namespace vellumo {

QString randomName() {
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::random_device seed;
    std::mt19937 draw(seed());
    std::uniform_int_distribution<int> pick(0, 35);
    QString name;
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(kAlphabet[pick(draw)]);
    return name;
}

} // namespace vellumo
