/*
 * Two helpers for the composer's parameter window: clamping typed numbers into 1 … 30000 and
 * making an input row's preview from the decoded picture.
 */
#include "composer/composerparameters.h"

#include "collection/pixelresize.h"
#include "imaging/picture.h"
#include "settings/settings.h"

namespace vellumo {

QString clampedParameterText(const QString& text) {
    const int value = toInteger(text);
    if (value > 30000)
        return QStringLiteral("30000");
    if (value < 1)
        return QStringLiteral("1");
    return text;
}

Result<QImage> inputPreview(const QString& path) {
    constexpr int kBoxWidth = 192;
    auto picture = Picture::fromFile(path);
    if (!picture)
        return Result<QImage>::failure(picture.error());
    // The height is scaled in 64-bit and truncated: a 1000 × 3000 picture gives 576, and a very
    // wide one can give 0, which is raised to 1.
    const int height = int(qint64(kBoxWidth) * picture->height() / picture->width());
    return resizeToPixelSize(picture->image(), kBoxWidth, std::max(1, height));
}

} // namespace vellumo
