/*
 * Derives the shared key from a share password and manages the passwords kept in settings.
 * deriveShareKey runs Argon2id with a fixed salt, so the same password gives the same key on every
 * machine, and it caches the results. A stored password whose hash matches the retired built-in
 * one is read as empty, so ensureOwnSharePassword replaces this machine's with a fresh random one.
 * Passwords for other hosts are stored under a prefix followed by the host's address.
 */
#include "sharing/sharekey.h"

#include "settings/gbk.h"
#include "settings/settings.h"
#include "settings/settingkeys.h"

#include <sodium.h>

#include <QByteArray>
#include <QMutex>
#include <map>

namespace vellumo {

namespace {

/// Measured: about 30 ms here on a quiet machine, and still under 100 ms when loaded.
constexpr unsigned long long kOpsLimit = 2;
// Allows 8 MiB of memory for each derivation.
constexpr size_t kMemLimit = 8u << 20;
/// Changes with the message version, so that keys of different versions never match.
constexpr unsigned char kSalt[crypto_pwhash_SALTBYTES] = {'v', 'e', 'l', 'l', 'u', 'm', 'o', ' ',
                                                          's', 'h', 'a', 'r', 'e', ' ', 'v', '2'};
static_assert(sizeof kSalt == 16);
/// BLAKE2b-256 of the GBK bytes of the former built-in key text.
constexpr unsigned char kRetiredHash[32] = {
    0x39, 0x21, 0xe0, 0x8c, 0x2f, 0x6c, 0x03, 0x86, 0xaa, 0x45, 0x66, 0xae, 0x7b, 0xa2, 0x9c, 0x13,
    0x54, 0x6b, 0xde, 0xcd, 0xde, 0x2a, 0x87, 0xe1, 0x10, 0xbc, 0x87, 0x54, 0xac, 0x0d, 0x4e, 0x7c};
constexpr size_t kCachedKeys = 16;
const QString kHostPasswordPrefix = QStringLiteral("共享密码");

bool sodiumReady() {
    // sodium_init runs once, on the first call that needs it.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString makeSharePassword() {
    sodiumReady();
    // A 31-character alphabet: i, l, o, 0 and 1 are left out.
    static constexpr char kAlphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";
    QString password;
    // Sixteen characters with a dash before the 5th, 9th and 13th give four groups of four, 19
    // characters in all.
    for (int i = 0; i < 16; ++i) {
        if (i > 0 && i % 4 == 0)
            password += QLatin1Char('-');
        // randombytes_uniform(31) picks 0 to 30 evenly, which leaves out the trailing null.
        password += QLatin1Char(kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)]);
    }
    return password;
}

ShareKey deriveShareKey(const QString& password) {
    sodiumReady();
    static QMutex mutex;
    // A derivation holds the mutex, so concurrent calls wait for it instead of touching the cache
    // together.
    static std::map<QString, ShareKey> cache;
    const QMutexLocker lock(&mutex);
    if (const auto found = cache.find(password); found != cache.end())
        return found->second;
    const QByteArray bytes = password.toUtf8();
    ShareKey key{};
    // Fails only when out of memory; a zero key then opens nothing sealed by anyone else.
    if (crypto_pwhash(key.data(), key.size(), bytes.constData(), static_cast<unsigned long long>(bytes.size()), kSalt,
                      kOpsLimit, kMemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
        key.fill(0);
    // When 16 keys are held, the whole cache is emptied before the new key goes in.
    if (cache.size() >= kCachedKeys)
        cache.clear();
    cache.emplace(password, key);
    return key;
}

bool isRetiredSharePassword(const QString& password) {
    const QByteArray bytes = gbk::encode(password);
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()), nullptr, 0);
    // Compares in constant time.
    return sodium_memcmp(hash, kRetiredHash, sizeof hash) == 0;
}

QString ownSharePassword(const Settings& settings) {
    const QString stored = settings.text(keys::kShareKey.name()).trimmed();
    return isRetiredSharePassword(stored) ? QString() : stored;
}

QString ensureOwnSharePassword(Settings& settings) {
    const QString stored = ownSharePassword(settings);
    if (!stored.isEmpty())
        return stored;
    const QString made = makeSharePassword();
    // Returns empty when the new password could not be stored.
    if (!settings.write(keys::kShareKey.name(), made))
        return QString();
    return made;
}

QString hostSharePassword(const Settings& settings, const QString& hostAddress) {
    const QString stored = settings.text(kHostPasswordPrefix + hostAddress).trimmed();
    return isRetiredSharePassword(stored) ? QString() : stored;
}

bool rememberHostSharePassword(Settings& settings, const QString& hostAddress, const QString& password) {
    return settings.write(kHostPasswordPrefix + hostAddress, password);
}

} // namespace vellumo
