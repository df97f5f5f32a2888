#pragma once

#include "platform/result.h"

class QImage;

namespace vellumo {

/// Printing a page on the default printer.
class Printer {
public:
    virtual ~Printer() = default;
    /// One page, landscape when the picture is wider than high, stretched over the printable area.
    /// Fails with a message for the user when there is no printer or the job cannot be made.
    virtual Status printPage(const QImage& picture) = 0;
};

} // namespace vellumo
