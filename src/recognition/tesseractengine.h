#pragma once

#include "recognition/textengine.h"

namespace vellumo {

/// The languages used when the settings name none.
inline const QString kDefaultRecognitionLanguages = QStringLiteral("chi_sim+eng");

/// An engine on libtesseract for `setup`, the language data checked first so that a missing
/// language is reported with the Debian package that holds it.
Result<std::unique_ptr<TextEngine>> openTesseract(const RecognitionSetup& setup);

/// The Debian package holding a language's data: "chi_sim" → "tesseract-ocr-chi-sim".
QString languagePackage(const QString& language);

} // namespace vellumo
