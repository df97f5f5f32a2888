/*
 * Applies turns and straightening to one SplitPart, always starting from its BMP source so that
 * turns do not resample an already turned picture. Quarter turns go through Bitmap and become the
 * new source. Other angles go through freeAngleTurn and change only what is shown. correctPart
 * runs ImageObject's deskew on the source. Each operation changes the part only after every step
 * has succeeded.
 */
#include "geometry/splitpart.h"

#include "geometry/freeangleturn.h"
#include "geometry/imageobject.h"
#include "imaging/bitmap.h"
#include "imaging/bmpcodec.h"
#include "imaging/turnangle.h"
#include "platform/tr.h"

namespace vellumo {

namespace {

// White, in the 0x00BBGGRR colour form that Bitmap takes.
constexpr quint32 kWhite = 0xFFFFFF;

} // namespace

Result<SplitPart> SplitPart::from(const QImage& picture) {
    if (picture.isNull())
        return Result<SplitPart>::failure(Tr::tr("没有图片"));
    SplitPart part;
    part.shown = picture.convertToFormat(QImage::Format_RGB32);
    part.source = encodeBmp(part.shown);
    if (part.source.isEmpty())
        return Result<SplitPart>::failure(Tr::tr("内存不足，无法保留图片"));
    return part;
}

Status turnPart(SplitPart& part, float degrees) {
    // For example, a part shown at 30 and turned by 60 more gives 90. The quarter-turn branch then
    // turns the source by exactly 90, rather than turning the 30-degree picture.
    const float total = float(foldedTurn(double(part.angle) + degrees));
    if (isQuarterTurn(total)) {
        Result<Bitmap> source = Bitmap::fromBmp(part.source);
        if (!source)
            return Status::failure(source.error());
        // The bitmap turns clockwise for positive angles, the total counts the other way.
        Result<Bitmap> turned = source->rotated(-double(total), kWhite);
        if (!turned)
            return Status::failure(turned.error());
        part.source = turned->toBmp();
        part.shown = turned->image();
        part.angle = 0;
        return {};
    }
    Result<QByteArray> turned = freeAngleTurn(part.source, total);
    if (!turned)
        return Status::failure(turned.error());
    Result<QImage> shown = decodeBmp(*turned);
    if (!shown)
        return Status::failure(shown.error());
    part.shown = std::move(shown).value();
    part.angle = total;
    return {};
}

Status correctPart(SplitPart& part) {
    ImageObject object;
    // Loading the source drops any free angle the part shows, so the deskew starts from the
    // unturned picture.
    if (Status loaded = object.loadBytes(part.source); !loaded)
        return loaded;
    if (Result<float> corrected = object.correct(1); !corrected)
        return Status::failure(corrected.error());
    Result<QByteArray> bytes = object.saveBytes();
    if (!bytes)
        return Status::failure(bytes.error());
    Result<QImage> shown = decodeBmp(*bytes);
    if (!shown)
        return Status::failure(shown.error());
    part.source = std::move(bytes).value();
    part.shown = std::move(shown).value();
    part.angle = 0;
    return {};
}

} // namespace vellumo
