// One recognition job per process, for the whole-process comparisons of bench/recognition_compare.sh:
//   recogniseonce make <folder> <count>    renders <count> A4 300-dpi JPEG pages of Chinese and English text
//   recogniseonce page <picture>           prints the text of one page (one engine, chi_sim+eng)
//   recogniseonce pdf <out.pdf> <jpeg...>  writes a searchable PDF of the pages, as "生成" does
#include "collection/searchablepdf.h"
#include "imaging/imageconverter.h"
#include "platform/atomicfile.h"
#include "recognition/tesseractengine.h"
#include "settings/setting.h"
#include "settings/settingkeys.h"
#include "settings/settings.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

using namespace vellumo;

namespace {

// Six Chinese lines; pages draw them in a rotation offset by the page number, so consecutive pages
// differ.
const QStringList kChinese = {
    QStringLiteral("扫描文档后可以在电脑上快速查找需要的资料"), QStringLiteral("本合同自双方签字盖章之日起生效"),
    QStringLiteral("请在收到发票后三十日内完成付款"),           QStringLiteral("会议纪要已经发送给所有参会人员"),
    QStringLiteral("仓库盘点结果与系统记录基本一致"),           QStringLiteral("申请人应当提交身份证明和相关材料")};
// Four English lines, used at every third line of a page.
const QStringList kEnglish = {QStringLiteral("Searchable archive of scanned documents"),
                              QStringLiteral("Invoice number 2026-0417 due within thirty days"),
                              QStringLiteral("Meeting minutes were sent to every participant"),
                              QStringLiteral("The warehouse count matches the system records")};

int make(const QString& folder, int count) {
    // The font comes from a fixed system path; a negative id means it could not be added, and no
    // page is made.
    const int font = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
    if (font < 0)
        return std::fprintf(stderr, "fonts-wqy-microhei is missing\n"), 1;
    QDir().mkpath(folder);
    for (int n = 0; n < count; ++n) {
        QImage page(2480, 3508, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        // value(0) yields an empty family name if the font registered none, instead of failing.
        QFont face(QFontDatabase::applicationFontFamilies(font).value(0));
        // 12 pt is 12/72 in; at 300 dpi that is 50 px.
        face.setPixelSize(50); // 12 points at 300 dpi
        painter.setFont(face);
        painter.setPen(Qt::black);
        for (int line = 0; line < 40; ++line) {
            const QString text = line % 3 == 2 ? kEnglish[(line + n) % kEnglish.size()] : kChinese[(line + n) % kChinese.size()];
            // Each line starts 220 px from the left edge.
            painter.drawText(220, 300 + line * 75, text);
        }
        // The painter is ended before the page is encoded, so all drawing has reached the image.
        painter.end();
        const auto jpeg = encodeJpeg(page, 80);
        // Names are zero-padded (page00.jpg, page01.jpg, ...) so they sort in page order; any
        // failed encode or write stops with exit code 1.
        if (!jpeg || !writeFileAtomically(QStringLiteral("%1/page%2.jpg").arg(folder).arg(n, 2, 10, QLatin1Char('0')), *jpeg))
            return std::fprintf(stderr, "cannot write page %d\n", n), 1;
    }
    return 0;
}

int page(const QString& path) {
    // The engine opens with the default recognition languages; a failure prints its error and
    // exits with 1.
    auto engine = openTesseract({kDefaultRecognitionLanguages, {}});
    if (!engine)
        return std::fprintf(stderr, "%s\n", qPrintable(engine.error())), 1;
    // A file that cannot be read leaves a null QImage, which is still handed to the engine.
    QImage picture(path);
    const Result<RecognisedPage> read = engine.value()->recognise(picture);
    if (!read)
        return std::fprintf(stderr, "%s\n", qPrintable(read.error())), 1;
    // The text goes to standard output as UTF-8 with no newline added.
    std::fputs(read->text.toUtf8().constData(), stdout);
    return 0;
}

int pdf(const QString& target, const QStringList& pages) {
    // A temporary program folder holds throwaway settings, removed at exit, so no real settings
    // are read or changed.
    QTemporaryDir program;
    Settings settings(program.path());
    // Recognition is switched on in these settings before the writer is given them.
    Setting<bool>(settings, keys::kPdfRecognition).set(true);
    // An empty error string means the PDF was written.
    const QString errors = writeSearchablePdf(pages, target, program.path(), settings);
    if (!errors.isEmpty())
        return std::fprintf(stderr, "%s\n", qPrintable(errors)), 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // QGuiApplication is created first because fonts and painting need it; arguments() then gives
    // the arguments as QStrings.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // toInt() gives 0 for a non-number, so make then writes no pages and returns 0.
    if (args.size() == 4 && args[1] == QLatin1String("make"))
        return make(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("page"))
        return page(args[2]);
    // Every argument after the output path is taken as a page.
    if (args.size() >= 4 && args[1] == QLatin1String("pdf"))
        return pdf(args[2], args.mid(3));
    // Any other shape of arguments prints the usage and exits with 2.
    std::fprintf(stderr, "usage: recogniseonce make <folder> <count> | page <picture> | pdf <out.pdf> <jpeg...>\n");
    return 2;
}
