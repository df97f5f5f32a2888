#pragma once

#include "platform/result.h"
#include "recognition/recognisedpage.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace vellumo {

/// What an engine is made for: the languages joined by '+' ("chi_sim+eng") and the folder of their
/// data (empty: the engine's own default, which honours TESSDATA_PREFIX).
struct RecognitionSetup {
    QString languages;
    QString dataFolder;
    bool operator==(const RecognitionSetup&) const = default;
};

/// A text recogniser, made once for a setup and used for page after page from one thread at a time.
class TextEngine {
public:
    virtual ~TextEngine() = default;
    /// The words on the page; a blank page gives no words and no error.
    virtual Result<RecognisedPage> recognise(const QImage& page) = 0;
};

/// Makes an engine, or says in Chinese why it cannot (missing language data names its package).
using EngineFactory = std::function<Result<std::unique_ptr<TextEngine>>(const RecognitionSetup&)>;

/// Pages larger than this are refused rather than recognised: the engine's memory grows with the
/// page and an A4 page at 600 dpi is about 35 million pixels.
constexpr qint64 kMaxRecognisedPixels = 80'000'000;

} // namespace vellumo
