#include "common/windows1252.h"

#include <array>

namespace windows1252 {
namespace {

// 0x80..0x9F differ from Latin-1; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

char16_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        const char16_t mapped = kHighControls[byte - 0x80];
        // Undefined bytes pass through as their C1 control, as Windows does.
        return mapped ? mapped : char16_t(byte);
    }
    return char16_t(byte);
}

int toByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < int(kHighControls.size()); ++i) {
        if (kHighControls[i] == c)
            return 0x80 + i;
    }
    // The undefined bytes round-trip through their C1 controls.
    if (c >= 0x80 && c <= 0x9F && kHighControls[c - 0x80] == 0)
        return c;
    return -1;
}

} // namespace

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int byte = toByte(c.unicode());
        out.append(byte >= 0 ? char(byte) : '?');
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    // Every byte the peer sends passes here: one table look-up each, straight into the string.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t {};
        for (int byte = 0; byte < 256; ++byte)
            t[byte] = toUnicode(static_cast<unsigned char>(byte));
        return t;
    }();
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (const char b : bytes)
        *to++ = table[static_cast<unsigned char>(b)];
    return out;
}

} // namespace windows1252
