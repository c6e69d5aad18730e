// The JSON writer's escaping and number formatting.
#include "app/json_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lookabout {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is malformed
// (overlong forms, surrogates and code points above U+10FFFF count as malformed).
size_t utf8SequenceLength(std::string_view s) {
    // Reads the first byte without a check, so `s` must not be empty; appendString calls it with
    // at least one byte left.
    const auto b0 = static_cast<unsigned char>(s[0]);
    size_t len = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) return 1;
    // 0xC0 and 0xC1 could start only overlong forms, so leaving them out here spares two-byte
    // sequences a check after the loop.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed.
    if (s.size() < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return len;
}

}  // namespace

void JsonWriter::appendString(std::string& out, std::string_view text) {
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        // Plain char may be signed, and then bytes from 0x80 up would compare as negative and miss
        // the UTF-8 branch.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t len = utf8SequenceLength(text.substr(i));
            if (len == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no valid sequence
                // Skips one byte and tries again at the next, so good text after a bad byte
                // survives: E2 82 followed by 'A' gives two replacement characters and then A.
                ++i;
            } else {
                out.append(text.substr(i, len));
                i += len;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // JSON demands an escape below 0x20; DEL is escaped as well. The six characters
                // and their terminator fit in buf.
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

std::string JsonWriter::quote(std::string_view text) {
    std::string out;
    appendString(out, text);
    return out;
}

// Writes the comma due before the next item. The value after a key needs none, because key() has
// already been through here; the first item of an object or array only clears its m_empty entry,
// and the second then gets the comma. At the top level nothing is tracked.
void JsonWriter::beforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_empty.empty()) {
        if (!m_empty.back()) m_out += ',';
        m_empty.back() = false;
    }
}

void JsonWriter::raw(std::string_view text) {
    beforeValue();
    m_out.append(text);
}

// Expects the text of a finite number: "inf" would become "inf.0", so the callers turn such values
// into null first.
void JsonWriter::rawFloat(std::string text) {
    // A float keeps a fraction or exponent so readers can tell 1.0 from the integer 1.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    raw(text);
}

JsonWriter& JsonWriter::beginObject() {
    // Must come before the push, so that the comma is settled by the enclosing object or array and
    // not by the new one.
    raw("{");
    m_empty.push_back(true);
    return *this;
}

// Needs a matching beginObject() still open, since pop_back on an empty vector is undefined.
JsonWriter& JsonWriter::endObject() {
    m_empty.pop_back();
    m_out += '}';
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    raw("[");
    m_empty.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    m_empty.pop_back();
    m_out += ']';
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    beforeValue();
    appendString(m_out, name);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    appendString(m_out, text);
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    raw(b ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::value(int64_t i) {
    raw(std::to_string(i));
    return *this;
}

JsonWriter& JsonWriter::value(uint64_t i) {
    raw(std::to_string(i));
    return *this;
}

JsonWriter& JsonWriter::value(float f) {
    if (!std::isfinite(f)) return null();
    // Fewest digits that read back as the same float: 0.1f prints as 0.1, not 0.100000001.
    char buf[32];
    // Nine significant digits bring back every finite float, so the last round leaves a usable
    // text even if the shorter ones failed.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    rawFloat(buf);
    return *this;
}

JsonWriter& JsonWriter::value(double d) {
    if (!std::isfinite(d)) return null();
    char buf[40];
    // For a double the same holds at 17 digits; 0.1 already stops at 15.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    rawFloat(buf);
    return *this;
}

JsonWriter& JsonWriter::null() {
    raw("null");
    return *this;
}

}  // namespace lookabout
