#pragma once

#include "platform/result.h"

#include <QImage>
#include <QSize>

namespace vellumo {

class PageDocument;

/// What the image-tools toolbar does to the page. Each tool leaves a document without a page
/// as it is; the caller resets the view afterwards.
namespace pagetools {

/// "旋转90°" (clockwise) and "旋转270°": the current image turned a quarter, shown at its size;
/// it becomes the new rotation base.
Status quarterTurn(PageDocument& document, bool clockwise);

/// "自由旋转": the rotation base turned by the accumulated angle plus `degrees` (clockwise),
/// white in the uncovered corners. The base itself is turned, so repeated small turns never
/// resample an already turned page; a total that is a multiple of 90 becomes the new base.
Status freeTurn(PageDocument& document, int degrees);

/// "1:1": the current image at its natural size.
void naturalSize(PageDocument& document);

/// "缩放显示": the current image stretched into `view` (the scroll bars' lengths) keeping its
/// proportions. The current image stays, so a save still writes the full page.
void fitToView(PageDocument& document, QSize view);

} // namespace pagetools
} // namespace vellumo
