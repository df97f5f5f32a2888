/*
 * Builds libtesseract engines for a recognition setup and turns page images into words with boxes
 * and whole-page text. openTesseract chooses the languages and the data folder, checks that each
 * language's data file exists, and only then initialises the engine. recognise converts the page
 * to greyscale and hands it to the library. It collects the full text and each word's box, then
 * clears the engine for the next page. Text returned by the library is owned and freed through
 * takeText.
 */
#include "recognition/tesseractengine.h"
#include "platform/tr.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace vellumo {

namespace {

/// Where Debian's libtesseract 5 looks when neither the setup nor TESSDATA_PREFIX names a folder.
const QString kSystemData = QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
// Qt's 96 dpi in dots per metre (96 / 0.0254 ≈ 3780). A picture with exactly this value is treated
// as naming no resolution.
constexpr int kQtDefaultDotsPerMeter = 3780;

// Precedence is the setup's folder, then TESSDATA_PREFIX, then the system folder.
QString dataFolder(const RecognitionSetup& setup) {
    if (!setup.dataFolder.isEmpty())
        return setup.dataFolder;
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    return prefix.isEmpty() ? kSystemData : prefix;
}

// The library's returned strings are released with delete[] through this deleter.
struct TextFree {
    void operator()(char* text) const { delete[] text; }
};
using EngineText = std::unique_ptr<char, TextFree>;

QString takeText(char* text) {
    const EngineText owned(text);
    // A null pointer gives an empty string; otherwise surrounding whitespace is trimmed.
    return owned ? QString::fromUtf8(owned.get()).trimmed() : QString();
}

class TesseractEngine final : public TextEngine {
public:
    Status open(const QString& folder, const QString& languages) {
        // A nonzero return is failure; only the LSTM engine mode is requested.
        const int failed = m_api.Init(QFile::encodeName(folder).constData(), languages.toUtf8().constData(),
                                      tesseract::OEM_LSTM_ONLY);
        if (failed)
            return Status::failure(Tr::tr("文字识别引擎无法启动（语言：%1）")
                                       .arg(languages));
        // Spaces the engine would put between Chinese characters are not in the page.
        m_api.SetVariable("preserve_interword_spaces", "1");
        return {};
    }

    Result<RecognisedPage> recognise(const QImage& page) override {
        // A null page, or one under 3 pixels on a side, gives an empty result rather than an
        // error, as the blank-page rule of TextEngine asks.
        if (page.isNull() || page.width() < 3 || page.height() < 3)
            return RecognisedPage{page.size(), {}, {}};
        // Widened to 64 bits before multiplying so large sides cannot overflow, e.g. 10000 × 9000
        // = 90 million is refused.
        if (qint64(page.width()) * page.height() > kMaxRecognisedPixels)
            return Result<RecognisedPage>::failure(
                Tr::tr("页面过大（%1 × %2 像素），无法识别文字")
                    .arg(page.width())
                    .arg(page.height()));
        // One byte per pixel, matching the bytes-per-pixel argument 1 given to SetImage; the
        // stride is passed as Qt laid it out.
        const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
        m_api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        // Qt reads a picture that names no resolution as 96 dpi; the engine is then left to
        // estimate it from the text, as it does for such a file of its own.
        const int dpi = qRound(page.dotsPerMeterX() * 0.0254);
        // Values outside 70 to 2400 dpi are also ignored, leaving the engine to estimate.
        if (page.dotsPerMeterX() != kQtDefaultDotsPerMeter && dpi >= 70 && dpi <= 2400)
            m_api.SetSourceResolution(dpi);
        RecognisedPage result{page.size(), {}, {}};
        if (m_api.Recognize(nullptr) != 0) {
            // Cleared on failure as on success, so the next page does not start with this one's
            // image.
            m_api.Clear();
            return Result<RecognisedPage>::failure(Tr::tr("文字识别失败"));
        }
        result.text = takeText(m_api.GetUTF8Text());
        std::unique_ptr<tesseract::ResultIterator> words(m_api.GetIterator());
        if (words) {
            do {
                QString text = takeText(words->GetUTF8Text(tesseract::RIL_WORD));
                int left = 0, top = 0, right = 0, bottom = 0;
                // Words with empty text or with no box are left out.
                if (!text.isEmpty() && words->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                    result.words.append({std::move(text), QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))});
            } while (words->Next(tesseract::RIL_WORD));
        }
        m_api.Clear();
        return result;
    }

    // End releases the library's resources before the api member itself is destroyed.
    ~TesseractEngine() override { m_api.End(); }

private:
    tesseract::TessBaseAPI m_api;
};

} // namespace

QString languagePackage(const QString& language) {
    // The same rule holds for any language, e.g. "eng" gives tesseract-ocr-eng.
    return QStringLiteral("tesseract-ocr-") + language.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

Result<std::unique_ptr<TextEngine>> openTesseract(const RecognitionSetup& setup) {
    using Opened = Result<std::unique_ptr<TextEngine>>;
    // Blank languages fall back to the default; non-blank ones are passed on untrimmed.
    const QString languages = setup.languages.trimmed().isEmpty() ? kDefaultRecognitionLanguages : setup.languages;
    const QString folder = dataFolder(setup);
    QStringList missing;
    // Empty pieces from a doubled '+' are skipped; each other language needs its .traineddata file
    // directly in the folder.
    for (const QString& language : languages.split(QLatin1Char('+'), Qt::SkipEmptyParts))
        if (!QFileInfo(folder + QLatin1Char('/') + language + QStringLiteral(".traineddata")).isFile())
            missing << languagePackage(language);
    // All missing packages are named together, separated by spaces, so one install covers them.
    if (!missing.isEmpty())
        return Opened::failure(Tr::tr("缺少文字识别的语言数据，请安装软件包：%1")
                                   .arg(missing.join(QLatin1Char(' '))));
    auto engine = std::make_unique<TesseractEngine>();
    if (const Status opened = engine->open(folder, languages); !opened)
        return Opened::failure(opened.error());
    return Opened(std::move(engine));
}

} // namespace vellumo
