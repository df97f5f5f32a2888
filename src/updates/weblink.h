#pragma once

#include <QUrl>

namespace vellumo {

/// An absolute http or https address with a host: the only kind the program fetches or hands
/// to the browser.
bool isWebLink(const QUrl& url);

/// A host under the reserved ".invalid" domain: the built-in placeholders of an unconfigured
/// build. Such an address is refused before any name lookup, so nothing leaves the machine.
bool isPlaceholderHost(const QUrl& url);

/// A web link that is not a placeholder: the only kind handed to the browser.
bool isOpenableLink(const QUrl& url);

/// The text as a web link, or an empty address when it is anything else.
QUrl webLinkOrEmpty(const QString& text);

} // namespace vellumo
