#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace vellumo {

/// One word as the engine read it, with its box in the page's pixels (top-left origin).
struct RecognisedWord {
    QString text;
    QRect box;
};

/// What recognition found on one page: the words with their boxes, for a PDF's text layer, and the
/// text in reading order with its line breaks, for the text window.
struct RecognisedPage {
    QSize size;
    QList<RecognisedWord> words;
    QString text;
};

} // namespace vellumo
