/*
 * Converts text between standard UTF-8 and UTF-16 one code point at a time, and builds on that to
 * make and read Java strings. On the way to Java, bytes are decoded to code points and split into
 * UTF-16 units; on the way back, the units are copied out of the Java string, surrogate pairs are
 * joined and the result is encoded. Neither conversion reports bad input: it shows up as
 * replacement characters in the result.
 */
#include "engine/host/jni/jni_string.h"

#include <vector>

namespace engine::jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point from `s` at `i` (advanced past it); malformed bytes give U+FFFD and advance
// by one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte gives the length, the first payload bits and the smallest value that needs
    // that length. For E2 82 AC, cp starts at 0x02, then becomes 0x82 and 0x20AC. A stray
    // continuation byte matches no pattern and leaves length at 0.
    int length = 0;
    char32_t cp = 0, minimum = 0;
    if ((b0 & 0xE0) == 0xC0) length = 2, cp = b0 & 0x1F, minimum = 0x80;
    else if ((b0 & 0xF0) == 0xE0) length = 3, cp = b0 & 0x0F, minimum = 0x800;
    else if ((b0 & 0xF8) == 0xF0) length = 4, cp = b0 & 0x07, minimum = 0x10000;
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // is not read past it.
    if (length == 0 || i + size_t(length) > s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + size_t(k));
        if ((b & 0xC0) != 0x80) {
            // Skipping just the lead byte lets a valid character that begins inside the broken
            // sequence still be decoded.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += size_t(length);
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for the whole result: no UTF-8 byte yields more than one UTF-16 unit.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp < 0x10000) {
            out += char16_t(cp);
        } else {
            // U+1F600 gives v = 0xF600, so the pair is 0xD83D, 0xDE00.
            const char32_t v = cp - 0x10000;
            out += char16_t(0xD800 + (v >> 10));
            out += char16_t(0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            // Steps over the low surrogate; the loop itself steps over the high one.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);  // a lone surrogate
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

jstring NewJavaString(JNIEnv* env, std::string_view utf8) {
    const std::u16string u = Utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size()));
}

std::string JavaStringToUtf8(JNIEnv* env, jstring text, bool* wasNull) {
    if (wasNull) *wasNull = text == nullptr;
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string u(size_t(length), u'\0');
    // The region call copies into our own buffer, so there is nothing to release afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(u.data()));
    return Utf16ToUtf8(u);
}

}  // namespace engine::jni
