/*
 * Checks the code page 1252 conversions in both directions, from single known characters to the
 * full byte range and characters that have no byte.
 */
#include "rtl/cp1252.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Cp1252, TheHighRangeAndLatin1Map)
{
    const struct { unsigned char byte; char16_t ch; } cases[] = {
        {0x41, u'A'}, {0x80, u'€'}, {0x85, u'…'}, {0x8A, u'Š'}, {0x93, u'“'}, {0x94, u'”'},
        {0x96, u'–'}, {0x99, u'™'}, {0x9F, u'Ÿ'}, {0xA0, 0xA0}, {0xD1, u'Ñ'}, {0xF1, u'ñ'}, {0xFF, u'ÿ'},
    };
    for (const auto& c : cases) {
        const QByteArray b(1, static_cast<char>(c.byte));
        EXPECT_EQ(FromCp1252(b), QString(QChar(c.ch))) << int(c.byte);
        EXPECT_EQ(ToCp1252(QString(QChar(c.ch))), b) << int(c.byte);
    }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D unassigned. They too need distinct
    // characters, or the way back would lose them.
    const QString text = FromCp1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(ToCp1252(text), all);
}

TEST(Cp1252, CharactersOutsideBecomeOneQuestionMarkEach)
{
    // The emoji is two UTF-16 units but yields one "?", so surrogate pairs count as one character.
    EXPECT_EQ(ToCp1252(QStringLiteral("año 日本 😀!")), QByteArray("a\xF1o ?? ?!"));
    EXPECT_EQ(Cp1252ByteOf(0x20AC), 0x80);
    EXPECT_EQ(Cp1252ByteOf(0x3042), -1);
    EXPECT_EQ(Cp1252ByteOf(0x100), -1);
}
