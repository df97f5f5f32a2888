#pragma once

#include <QString>
#include <array>

namespace vellumo {

class Settings;

/// The secretbox key share messages are sealed with.
using ShareKey = std::array<unsigned char, 32>;

/// A new random share password: 16 letters and digits that are hard to mix up, in four groups.
QString makeSharePassword();

/// The key of a share password: Argon2id with a salt fixed for this message version. Derived
/// once per password and then taken from a small cache, as one derivation costs tens of ms.
ShareKey deriveShareKey(const QString& password);

/// Whether this is the key text every copy once shared by default; such a password protects
/// nothing and counts as none. Only its hash is kept here.
bool isRetiredSharePassword(const QString& password);

/// This machine's share password from "共享密钥"; empty when there is none (or the retired one).
QString ownSharePassword(const Settings& settings);
/// The stored password, or a new one stored first; empty when it could not be stored.
QString ensureOwnSharePassword(Settings& settings);

/// The password remembered for the host at this address; empty when none.
QString hostSharePassword(const Settings& settings, const QString& hostAddress);
/// False when the settings file could not be written.
bool rememberHostSharePassword(Settings& settings, const QString& hostAddress, const QString& password);

} // namespace vellumo
