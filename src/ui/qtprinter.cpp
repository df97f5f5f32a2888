/*
 * Prints one image on a single page. It goes to the default system printer, or to the PDF file
 * named by VELLUMO_PRINT_TO when that variable is set and not empty. Each failed step returns a
 * Status with a message for the user; an empty Status means the page was sent.
 */
#include "ui/qtprinter.h"

#include "platform/tr.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace vellumo {

Status QtPrinter::printPage(const QImage& picture) {
    if (picture.isNull())
        return Status::failure(Tr::tr("没有可打印的图片"));
    QPrinter printer(QPrinter::HighResolution);
    const QString file = qEnvironmentVariable("VELLUMO_PRINT_TO");
    if (!file.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else {
        const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
        if (standard.isNull())
            return Status::failure(Tr::tr("没有找到默认打印机，请先安装打印机并设为默认打印机"));
        // A stopped queue would take the job and hold it without a word: the copy seems lost.
        if (standard.state() == QPrinter::Error)
            return Status::failure(Tr::tr("默认打印机已停止，请在打印机设置中恢复后再复印"));
        printer.setPrinterName(standard.printerName());
    }
    printer.setDocName(QStringLiteral("Vellumo"));
    // Orientation follows the picture: wider than tall prints landscape, and a square or tall
    // picture prints portrait.
    printer.setPageOrientation(picture.width() > picture.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return Status::failure(Tr::tr("打印失败：无法开始打印任务"));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is stretched to the whole viewport, so its proportions are kept only as far as the
    // page's match them.
    painter.drawImage(painter.viewport(), picture);
    if (!painter.end())
        return Status::failure(Tr::tr("打印失败：打印任务未能完成"));
    return {};
}

} // namespace vellumo
