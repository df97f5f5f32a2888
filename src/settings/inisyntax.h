#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <optional>
#include <utility>
#include <vector>

/// The text of an INI file with Windows private-profile semantics. The file is kept as raw
/// bytes; only the names and the value asked for are looked at, so bytes that are not valid
/// GBK survive every write. Names are compared without regard to ASCII case, and a GBK trail
/// byte that looks like an ASCII letter is compared exactly.
namespace vellumo::inisyntax {

using View = QByteArrayView;

/// Without the blanks (space, tab, vertical tab, form feed) at both ends.
View trimmed(View text);

/// A name as names compare: ASCII letters lowered, the bytes of double-byte characters
/// kept as they are. Two names are the same when their folded forms are equal.
QByteArray folded(View name);

/// Folded section name → folded key → trimmed value.
using Index = QHash<QByteArray, QHash<QByteArray, QByteArray>>;

/// What reads see: the first section of each name and, in it, the first line of each key.
/// Lines before the first section belong to none.
Index indexOf(View data);

/// The file with the key set: its line replaced in place, keeping the file's spelling of the key
/// and the line end found there, or appended to its section, or a new section at the end.
/// Nothing when the file already holds exactly this line.
std::optional<QByteArray> withValue(const QByteArray& data, View section, View key, View value);

/// The file with every key set in order, as withValue() one key after another would leave it,
/// in one pass over the file (a long list set key by key costs a pass per key). Keys are trimmed.
std::optional<QByteArray> withValues(const QByteArray& data, View section,
                                     const std::vector<std::pair<QByteArray, QByteArray>>& entries);

/// False for names and values that would change the meaning of other lines, and for any
/// holding a NUL byte.
bool writable(View section, View key, View value);

} // namespace vellumo::inisyntax
