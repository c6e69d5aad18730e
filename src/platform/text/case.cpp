// Case tables for Latin, Greek, Cyrillic and fullwidth letters, and the UTF-8 walk around them.
#include "platform/text/case.h"

namespace lb {

namespace {

// One well-formed UTF-8 sequence at text[i]: its code point and length, or length 0 when the
// bytes there are not one (stray continuation byte, overlong form, surrogate, past U+10FFFF,
// cut short).
struct Decoded {
    char32_t cp = 0;
    size_t length = 0;
};

// The lead byte gives the length, its share of the bits and the smallest code point that length
// may carry; each continuation byte then adds six bits. C3 9F starts as 0x03 and becomes (0x03 <<
// 6) | 0x1F = 0xDF, length 2. i must lie inside text, because the lead byte is read before any
// size check.
Decoded decode(std::string_view text, size_t i) {
    // Plain char may be signed; without the cast a byte such as 0xC3 could turn negative and fail
    // every range test below.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return {b0, 1};
    size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII. They end in
    // the last branch, together with stray continuation bytes and F5 to FF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return {};
    }
    // Must come before the loop, which reads up to length - 1 bytes past i.
    if (i + length > text.size()) return {};
    for (size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum catches overlong forms the lead byte alone does not show: E0 9F BF gives 0x7FF,
    // below 0x800. The upper limit is needed because F4 90 80 80 gives 0x110000.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, length};
}

// Inverse of decode: the size of cp picks the number of bytes, and each byte after the first takes
// six bits. 0x178 becomes C5 B8. cp is not checked, so surrogates or values past U+10FFFF must not
// be passed in.
void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool in(char32_t cp, char32_t first, char32_t last) {
    return cp >= first && cp <= last;
}
bool isEven(char32_t cp) {
    return (cp & 1) == 0;
}

// Blocks where capital and small letters alternate, capital first on an even code point.
bool inEvenPairs(char32_t cp) {
    // Each range starts on an even and ends on an odd code point, so stepping to the partner never
    // leaves it. 0x0130 and 0x0131 are skipped because they are not each other's case; the
    // switches below map them.
    return in(cp, 0x0100, 0x012F) || in(cp, 0x0132, 0x0137) || in(cp, 0x014A, 0x0177) ||
           in(cp, 0x0370, 0x0373) || in(cp, 0x0376, 0x0377) || in(cp, 0x03D8, 0x03EF) ||
           in(cp, 0x0460, 0x0481) || in(cp, 0x048A, 0x04BF) || in(cp, 0x04D0, 0x052F);
}

// The same with the capital on an odd code point.
bool inOddPairs(char32_t cp) {
    // Here each range starts odd and ends even. 0x04C0 and 0x04CF enclose the last one and are a
    // pair of their own, handled in the switches.
    return in(cp, 0x0139, 0x0148) || in(cp, 0x0179, 0x017E) || in(cp, 0x04C1, 0x04CE);
}

// Blocks with a constant distance between the cases come first, single letters last; a code point
// without a capital here comes back unchanged.
char32_t upperOf(char32_t cp) {
    if (cp < 0x80) return in(cp, 'a', 'z') ? cp - 0x20 : cp;
    // 0xF7 is the division sign amid the letters. The range stops before 0xFF, whose capital lies
    // outside this block, at 0x0178.
    if (in(cp, 0xE0, 0xFE) && cp != 0xF7) return cp - 0x20;
    if (inEvenPairs(cp)) return isEven(cp) ? cp : cp - 1;
    if (inOddPairs(cp)) return isEven(cp) ? cp - 1 : cp;
    // Final sigma is held out: subtracting 0x20 would give 0x03A2, which is no letter. The switch
    // sends it to the ordinary capital sigma.
    if (in(cp, 0x03B1, 0x03CB) && cp != 0x03C2) return cp - 0x20;
    if (in(cp, 0x0430, 0x044F)) return cp - 0x20;
    if (in(cp, 0x0450, 0x045F)) return cp - 0x50;
    if (in(cp, 0x03AD, 0x03AF)) return cp - 0x25;
    if (in(cp, 0x03CD, 0x03CE)) return cp - 0x3F;
    if (in(cp, 0x037B, 0x037D)) return cp + 0x82;
    if (in(cp, 0xFF41, 0xFF5A)) return cp - 0x20;
    // Several of these go one way only, as variant forms share a capital with the ordinary letter:
    // 0x03D0 rises to 0x0392, which lowerOf turns into 0x03B2. Upper-casing and lowering again
    // therefore need not restore a text.
    switch (cp) {
        case 0x00B5:
            return 0x039C;  // micro sign
        case 0x00FF:
            return 0x0178;
        case 0x0131:
            return 'I';
        case 0x017F:
            return 'S';  // long s
        case 0x0345:
            return 0x0399;
        case 0x03AC:
            return 0x0386;
        case 0x03C2:
            return 0x03A3;  // final sigma
        case 0x03CC:
            return 0x038C;
        case 0x03D7:
            return 0x03CF;
        case 0x03D0:
            return 0x0392;
        case 0x03D1:
            return 0x0398;
        case 0x03D5:
            return 0x03A6;
        case 0x03D6:
            return 0x03A0;
        case 0x03F0:
            return 0x039A;
        case 0x03F1:
            return 0x03A1;
        case 0x03F2:
            return 0x03F9;
        case 0x03F3:
            return 0x037F;
        case 0x03F5:
            return 0x0395;
        case 0x03F8:
            return 0x03F7;
        case 0x03FB:
            return 0x03FA;
        case 0x04CF:
            return 0x04C0;
        default:
            return cp;
    }
}

char32_t lowerOf(char32_t cp) {
    if (cp < 0x80) return in(cp, 'A', 'Z') ? cp + 0x20 : cp;
    // 0xD7 is the multiplication sign, and 0xDF is left out because it is already a small letter.
    if (in(cp, 0xC0, 0xDE) && cp != 0xD7) return cp + 0x20;
    if (inEvenPairs(cp)) return isEven(cp) ? cp + 1 : cp;
    if (inOddPairs(cp)) return isEven(cp) ? cp : cp + 1;
    if (in(cp, 0x0391, 0x03AB) && cp != 0x03A2) return cp + 0x20;
    if (in(cp, 0x0410, 0x042F)) return cp + 0x20;
    if (in(cp, 0x0400, 0x040F)) return cp + 0x50;
    if (in(cp, 0x0388, 0x038A)) return cp + 0x25;
    if (in(cp, 0x038E, 0x038F)) return cp + 0x3F;
    if (in(cp, 0x03FD, 0x03FF)) return cp - 0x82;
    if (in(cp, 0xFF21, 0xFF3A)) return cp + 0x20;
    switch (cp) {
        case 0x0130:
            return 'i';  // capital I with dot above
        case 0x0178:
            return 0x00FF;
        case 0x037F:
            return 0x03F3;
        case 0x0386:
            return 0x03AC;
        case 0x038C:
            return 0x03CC;
        case 0x03CF:
            return 0x03D7;
        case 0x03F4:
            return 0x03B8;
        case 0x03F7:
            return 0x03F8;
        case 0x03F9:
            return 0x03F2;
        case 0x03FA:
            return 0x03FB;
        case 0x04C0:
            return 0x04CF;
        case 0x1E9E:
            return 0x00DF;  // capital sharp s
        default:
            return cp;
    }
}

bool isCased(char32_t cp) {
    // Sharp s needs naming: upperOf leaves it alone, since its capital is two letters that only
    // toUpper writes. 0, which stands for no neighbour, is not cased.
    return upperOf(cp) != cp || lowerOf(cp) != cp || cp == 0x00DF;
}

// The code point starting at text[i], or none (0) at the end or on a malformed byte.
char32_t codePointAt(std::string_view text, size_t i) {
    // mapText asks for the neighbour after the last code point too, so i may equal the size.
    if (i >= text.size()) return 0;
    const Decoded d = decode(text, i);
    return d.length > 0 ? d.cp : 0;
}

// Calls map with each code point, its source neighbours on both sides and the output. map appends
// for itself, so one code point can become several characters.
template <typename Map>
std::string mapText(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    char32_t previous = 0;
    size_t i = 0;
    while (i < text.size()) {
        const Decoded d = decode(text, i);
        if (d.length == 0) {
            out += text[i];
            // A malformed byte counts as a word edge. Only that one byte is passed over, so a
            // valid sequence starting right after it is still mapped.
            previous = 0;
            ++i;
            continue;
        }
        map(d.cp, previous, codePointAt(text, i + d.length), out);
        previous = d.cp;
        i += d.length;
    }
    return out;
}

}  // namespace

std::string toUpper(std::string_view text) {
    return mapText(text, [](char32_t cp, char32_t, char32_t, std::string& out) {
        if (cp == 0x00DF) {
            out += "SS";
        } else {
            encode(upperOf(cp), out);
        }
    });
}

std::string toLower(std::string_view text) {
    return mapText(text, [](char32_t cp, char32_t previous, char32_t next, std::string& out) {
        // Greek writes a small sigma at the end of a word as ς.
        if (cp == 0x03A3 && isCased(previous) && !isCased(next)) {
            encode(0x03C2, out);
        } else {
            encode(lowerOf(cp), out);
        }
    });
}

}  // namespace lb
