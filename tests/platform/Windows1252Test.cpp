/*
 * Checks the Windows-1252 conversion both ways: text that fits survives encoding and decoding, and
 * one character without a byte makes the whole text yield nullopt.
 */
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

namespace r10::platform {
namespace {

TEST(Windows1252, TextThatFitsComesBackUnchanged) {
    const QString cases[] = {
        QStringLiteral("senha-demo"),
        QStringLiteral("Ação São João"),
        QStringLiteral("€ “aspas” – Œuvre ž ™"),
        QString(),
    };
    for (const QString& text : cases) {
        const std::optional<QByteArray> bytes = encodeWindows1252(text);
        ASSERT_TRUE(bytes.has_value()) << text.toStdString();
        EXPECT_EQ(decodeWindows1252(std::string_view(bytes->constData(), bytes->size())), text);
    }
    // A round trip alone would miss a mapping wrong in both directions: U+00E3 keeps its value as
    // 0xE3, U+20AC becomes 0x80.
    EXPECT_EQ(encodeWindows1252(QStringLiteral("ã€")), QByteArray("\xE3\x80"));
}

TEST(Windows1252, CharactersWithoutAByteAreRefused) {
    // U+0100 cut to its low byte would be 0, so truncation cannot pass as encoding.
    for (const QString& text : {QStringLiteral("Ω"), QStringLiteral("日本"), QStringLiteral("🐄"),
                                QString(QChar(0)), QStringLiteral("a\u0100b")})
        EXPECT_FALSE(encodeWindows1252(text).has_value()) << text.toStdString();
}

} // namespace
} // namespace r10::platform
