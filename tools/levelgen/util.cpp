// Seeded PRNG, UTF-8 and string helpers of the level generator.
#include "util.h"

#include <cctype>
#include <limits>

namespace levelgen {

namespace {
// Produces repeatable random numbers and hashes, and converts, splits, folds and parses text. A
// 64-bit seed is stretched into four state words by advancing x through its reference, and every
// later draw comes from that state, so the order of draws decides the results. The text functions
// that work on letters share one decoder and one encoder: bytes become code points, are changed
// one by one, and are written back as UTF-8.
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
// k must stay between 1 and 63, since shifting a 64-bit value by 64 is undefined.
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

Rng::Rng(uint64_t seed) {
    for (auto& s : m_s) s = splitmix(seed);
}

uint64_t Rng::next() {
    // The result is taken from the old m_s[1], before the steps below change the state. Those
    // steps feed each other, so reordering them gives a different sequence for the same seed.
    const uint64_t result = rotl(m_s[1] * 5, 7) * 9;
    const uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = rotl(m_s[3], 45);
    return result;
}

double Rng::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
    // result is therefore just below 1.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

uint32_t Rng::below(uint32_t bound) {
    // Lemire's multiply-shift; the tiny bias is irrelevant for level layout.
    return uint32_t(((next() >> 32) * uint64_t(bound)) >> 32);
}

uint64_t hashText(std::string_view text, uint64_t seed) {
    uint64_t h = seed;
    // Bytes are read as unsigned, so those from 0x80 up hash the same where char is signed.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

namespace {
// Decodes the whole text even after an error, clearing valid and putting U+FFFD in place of a bad
// byte.
std::vector<char32_t> decode(std::string_view s, bool& valid) {
    valid = true;
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        // The lead byte's high bits give the length; 0 marks a continuation byte or an impossible
        // lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        // Checked before the loop so that a sequence cut off at the end is not read past the text.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char d = s[i + k];
            ok = (d & 0xc0) == 0x80;
            cp = (cp << 6) | (d & 0x3f);
        }
        if (ok) {
            static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            // Refuses overlong forms, surrogates and values above U+10FFFF. The bytes C0 80 decode
            // to 0, below the minimum 0x80 for two bytes.
            ok = cp >= kMin[len] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
        }
        if (!ok) {
            valid = false;
            out.push_back(0xfffd);
            // Only one byte is skipped, so decoding can pick up again inside the broken sequence:
            // E2 82 41 gives two U+FFFD and then A.
            ++i;
        } else {
            out.push_back(cp);
            i += len;
        }
    }
    return out;
}

}  // namespace

std::vector<char32_t> decodeUtf8(std::string_view s) {
    bool valid;
    return decode(s, valid);
}

bool isValidUtf8(std::string_view s) {
    bool valid;
    decode(s, valid);
    return valid;
}

std::string encodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // For example, U+00E9 becomes C3 A9.
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
    return out;
}

std::string encodeUtf8(const std::vector<char32_t>& cps) {
    std::string out;
    for (char32_t cp : cps) out += encodeUtf8(cp);
    return out;
}

// Empty fields are kept: "a,,b" gives three parts, and an empty text gives one empty part.
std::vector<std::string> split(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t pos = text.find(sep, start);
        if (pos == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

// The result is a view into the caller's text and must not outlive it. Line feeds are not removed.
std::string_view trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r'))
        t.remove_suffix(1);
    return t;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

namespace {
char32_t lowerCp(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if ((c >= 0xc0 && c <= 0xde && c != 0xd7)) return c + 32;  // Latin-1
    // Latin Extended-A pairs capital and small letter; which code point is the capital
    // switches parity after U+0138.
    if (((c >= 0x100 && c <= 0x137) || (c >= 0x14a && c <= 0x177)) && c % 2 == 0) return c + 1;
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e)) && c % 2 == 1) return c + 1;
    if (c >= 0x410 && c <= 0x42f) return c + 32;  // Cyrillic А..Я
    if (c >= 0x400 && c <= 0x40f) return c + 80;  // Ѐ..Џ
    return c;
}
char32_t upperCp(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if ((c >= 0xe0 && c <= 0xfe && c != 0xf7)) return c - 32;
    if (((c >= 0x101 && c <= 0x137) || (c >= 0x14b && c <= 0x177)) && c % 2 == 1) return c - 1;
    if (((c >= 0x13a && c <= 0x148) || (c >= 0x17a && c <= 0x17e)) && c % 2 == 0) return c - 1;
    if (c >= 0x430 && c <= 0x44f) return c - 32;
    if (c >= 0x450 && c <= 0x45f) return c - 80;
    return c;
}
}  // namespace

std::string foldCase(std::string_view text) {
    std::vector<char32_t> cps = decodeUtf8(text);
    for (char32_t& c : cps) c = lowerCp(c);
    return encodeUtf8(cps);
}

std::string slug(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += char(std::tolower(c));
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

std::string titleCase(std::string_view text, std::string_view lang) {
    std::vector<char32_t> cps = decodeUtf8(text);
    if (cps.empty()) return {};
    if (lang == "ja" || lang == "ko" || lang == "zh") return std::string(text);
    if (lang != "en") {
        cps[0] = upperCp(cps[0]);
        return encodeUtf8(cps);
    }
    // English titles: capitalise every word except short function words inside the title.
    static const char* const kSmall[] = {"a",  "an", "and", "as", "at",   "by",  "for", "from",
                                         "in", "of", "on",  "or", "over", "the", "to",  "with"};
    std::string out;
    std::vector<std::string> words = split(encodeUtf8(cps), ' ');
    for (size_t i = 0; i < words.size(); ++i) {
        std::string w = words[i];
        bool small = false;
        // The comparison is exact, so a word that already starts with a capital is not treated as
        // small.
        for (const char* s : kSmall) small = small || w == s;
        // Two spaces in a row give an empty word, which has no first letter but still gets its
        // separator back.
        if (!w.empty() && (i == 0 || !small)) {
            std::vector<char32_t> wc = decodeUtf8(w);
            wc[0] = upperCp(wc[0]);
            w = encodeUtf8(wc);
        }
        if (i) out += ' ';
        out += w;
    }
    return out;
}

bool parseInt(std::string_view t, int& out) {
    if (t.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        i = 1;
    }
    if (i == t.size()) return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
        // Tested after each digit, so v cannot overflow however long the text is. out is written
        // only on success.
        if (v > std::numeric_limits<int>::max()) return false;
    }
    out = int(neg ? -v : v);
    return true;
}

}  // namespace levelgen
