#include "settings/gbk.h"

#include <gtest/gtest.h>

namespace gbk = vellumo::gbk;

namespace {

TEST(Gbk, EncodesAndDecodesCodePage936) {
    const struct {
        const char* utf8;
        QByteArray bytes;
    } cases[] = {
        {"", QByteArray()},
        {"设置", "\xC9\xE8\xD6\xC3"},
        {"JPG质量=10", "JPG\xD6\xCA\xC1\xBF=10"},
        {"€", "\x80"},                      // the code page's single-byte euro sign
        {"癆", "\xB0\x41"},                 // trail byte in the ASCII letter range
        {"a\x01" "b\x01", "a\x01" "b\x01"}, // the shared-device separator passes unchanged
        {"扫描图片\\x", "\xC9\xA8\xC3\xE8\xCD\xBC\xC6\xAC\\x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(gbk::encode(text), c.bytes);
        EXPECT_EQ(gbk::decode(c.bytes), text);
    }
}

TEST(Gbk, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    EXPECT_EQ(gbk::encode(QString::fromUtf8("a\U0001F600b\u0E01c")), QByteArray("a?b?c"));
    EXPECT_EQ(gbk::encode(QString(QChar(0xD800)) + QStringLiteral("x")), QByteArray("?x")); // lone surrogate
    EXPECT_EQ(gbk::encode(QString(QChar(0))), QByteArray(1, '\0'));
}

TEST(Gbk, InvalidBytesBecomeReplacementCharactersAndTheRestSurvives) {
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"invalid single byte", "\xFF" "a", QStringLiteral("\uFFFD" "a")},
        {"lead byte cut off at the end", "\xC9\xE8\xD6", QStringLiteral("设\uFFFD")},
        {"lead byte before an invalid trail", "\x81\x7F\xC9\xE8", QStringLiteral("\uFFFD\x7F设")},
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
        text += QStringLiteral("设置a");
    const QByteArray bytes = gbk::encode(text);
    EXPECT_EQ(bytes.size(), 20000 * 5);
    EXPECT_EQ(gbk::decode(bytes), text);
}

} // namespace
