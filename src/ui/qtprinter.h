#pragma once

#include "platform/printer.h"

namespace vellumo {

/// The default CUPS destination through Qt; VELLUMO_PRINT_TO=<file.pdf> prints into a PDF file instead.
class QtPrinter final : public Printer {
public:
    Status printPage(const QImage& picture) override;
};

} // namespace vellumo
