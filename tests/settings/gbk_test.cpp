/*
 * Checks that gbk::encode and gbk::decode map between QString and code-page-936 bytes in both
 * directions. The cases cover characters the code page holds, characters beyond it, which come out
 * as four-byte sequences, malformed input and texts of a hundred thousand characters. Each table
 * row goes through expectBothWays or a direct decode comparison, and SCOPED_TRACE names the
 * failing row.
 */
#include "settings/gbk.h"

#include <gtest/gtest.h>

namespace gbk = vellumo::gbk;

namespace {

struct Case {
    const char* utf8;
    QByteArray bytes;
};

// A row passes only if the text encodes to exactly these bytes and the bytes decode back to the
// same text, so a mapping that holds in only one direction fails here.
void expectBothWays(const Case& c) {
    SCOPED_TRACE(c.utf8);
    const QString text = QString::fromUtf8(c.utf8);
    EXPECT_EQ(gbk::encode(text), c.bytes);
    EXPECT_EQ(gbk::decode(c.bytes), text);
}

TEST(Gbk, CodePage936TextKeepsItsBytes) {
    const Case cases[] = {
        {"", QByteArray()},
        {"设置", "\xC9\xE8\xD6\xC3"},
        {"JPG质量=10", "JPG\xD6\xCA\xC1\xBF=10"},
        {"€", "\x80"},                      // the code page's single-byte euro sign
        {"癆", "\xB0\x41"},                 // trail byte in the ASCII letter range
        {"a\x01" "b\x01", "a\x01" "b\x01"}, // the shared-device separator passes unchanged
        {"扫描图片\\x", "\xC9\xA8\xC3\xE8\xCD\xBC\xC6\xAC\\x"},
        {"·—", "\xA1\xA4\xA1\xAA"},         // where GBK tables once disagreed
    };
    for (const Case& c : cases)
        expectBothWays(c);
}

TEST(Gbk, CharactersOutsideTheCodePageSurvive) {
    const Case cases[] = {
        {"ö", "\x81\x30\x8B\x32"},
        {"ß", "\x81\x30\x89\x38"},
        {"한", "\x83\x36\x84\x33"},
        {"\U0001F600", "\x94\x39\xFC\x36"},
        {"/home/jörg/扫描", "/home/j\x81\x30\x8B\x32rg/\xC9\xA8\xC3\xE8"},
        {"a\u0E01€b", "a\x81\x32\xCE\x39\x80" "b"},
    };
    for (const Case& c : cases)
        expectBothWays(c);
    // GB18030 writers give the euro sign two bytes; it reads as the same sign.
    EXPECT_EQ(gbk::decode("\xA2\xE3"), QStringLiteral("€"));
    // NUL is encoded as a single zero byte and does not end the conversion early.
    EXPECT_EQ(gbk::encode(QString(QChar(0))), QByteArray(1, '\0'));
    // A lone high surrogate names no character and becomes '?'; the following 'x' must still come
    // through, so one bad unit does not spoil the rest.
    EXPECT_EQ(gbk::encode(QString(QChar(0xD800)) + QStringLiteral("x")), QByteArray("?x")); // lone surrogate
}

// Decoding never fails as a whole. Each bad position yields U+FFFD and decoding goes on, so bytes
// after the damage still come through. In the cut four-byte case, the lead and the later stray
// byte are each replaced while the digit between them is kept.
TEST(Gbk, InvalidBytesBecomeReplacementCharactersAndTheRestSurvives) {
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"invalid single byte", "\xFF" "a", QStringLiteral("\uFFFD" "a")},
        {"lead byte cut off at the end", "\xC9\xE8\xD6", QStringLiteral("设\uFFFD")},
        {"lead byte before an invalid trail", "\x81\x7F\xC9\xE8", QStringLiteral("\uFFFD\x7F设")},
        {"four-byte sequence cut off", "a\x81\x30\x8B", QStringLiteral("a\uFFFD0\uFFFD")},
        {"long run past the conversion buffer", QByteArray(5000, '\xFF') + "\xC9\xE8", QString(5000, QChar(0xFFFD)) + QStringLiteral("设")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gbk::decode(c.bytes), c.text);
    }
}

TEST(Gbk, LongTextsConvertWhole) {
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("设置a€ö");
    const QByteArray bytes = gbk::encode(text);
    // Each repeat encodes to 4 + 1 + 1 + 4 = 10 bytes, going by the rows above: two double-byte
    // characters, an ASCII letter, the single-byte euro sign and four bytes for ö. So 20000
    // repeats must give exactly 200000 bytes.
    EXPECT_EQ(bytes.size(), 20000 * 10);
    EXPECT_EQ(gbk::decode(bytes), text);
}

} // namespace
