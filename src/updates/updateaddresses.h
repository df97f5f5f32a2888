#pragma once

#include <QString>
#include <QUrl>

namespace vellumo {

/// Where the update page and the promotion fall-back live. The build sets them; an unconfigured
/// build has placeholders under ".invalid", which fail at once without any traffic.
struct UpdateAddresses {
    QUrl automatic;     ///< fetched at every start
    QUrl manual;        ///< fetched by "手动更新"
    QString checkText;  ///< the "校验" value a page must repeat to be accepted
    QUrl promotionLink; ///< opened from the promotion picture while no entry is loaded
};

/// The build's addresses; VELLUMO_UPDATE_URL and VELLUMO_MANUAL_UPDATE_URL replace the two pages.
UpdateAddresses configuredUpdateAddresses();

} // namespace vellumo
