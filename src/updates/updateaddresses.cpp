/*
 * Builds the update addresses from values compiled into the build; two environment variables can
 * replace the update pages, and an empty variable counts as unset.
 */
#include "updates/updateaddresses.h"

#include <QtGlobal>

namespace vellumo {

namespace {

QUrl fromEnvironment(const char* variable, const char* built) {
    const QString set = qEnvironmentVariable(variable);
    return QUrl(set.isEmpty() ? QString::fromUtf8(built) : set);
}

} // namespace

UpdateAddresses configuredUpdateAddresses() {
    return {fromEnvironment("VELLUMO_UPDATE_URL", VELLUMO_UPDATE_URL),
            fromEnvironment("VELLUMO_MANUAL_UPDATE_URL", VELLUMO_MANUAL_UPDATE_URL),
            QString::fromUtf8(VELLUMO_UPDATE_CHECK_TEXT), QUrl(QString::fromUtf8(VELLUMO_PROMOTION_URL))};
}

} // namespace vellumo
