// A tiny JSON writer for the driver's one-line answers: objects, arrays and escaped strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lookabout {

// Writes one JSON text into a string. Commas and colons are placed by the writer, so callers
// only say what comes next. Strings are escaped so the result always parses: quotes and
// backslashes get a backslash, control characters become \u escapes (or \n, \t, ...), valid
// UTF-8 passes through and each malformed byte becomes U+FFFD.
class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // Inside an object, the name of the next value.
    JsonWriter& key(std::string_view name);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(bool b);
    JsonWriter& value(int i) { return value(static_cast<int64_t>(i)); }
    JsonWriter& value(int64_t i);
    JsonWriter& value(uint64_t i);
    // The shortest text that reads back as the same float, always with a fraction or an
    // exponent (1920.0); NaN and infinities become null.
    JsonWriter& value(float f);
    JsonWriter& value(double d);
    JsonWriter& null();

    // Shorthand for key(name).value(v).
    template <class T>
    JsonWriter& field(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    const std::string& str() const { return m_out; }

    // Appends `text` as a quoted, escaped JSON string.
    static void appendString(std::string& out, std::string_view text);
    // `text` as a quoted, escaped JSON string.
    static std::string quote(std::string_view text);

private:
    void beforeValue();
    void raw(std::string_view text);
    void rawFloat(std::string text);

    std::string m_out;
    // One entry per open object or array: whether it holds nothing yet.
    std::vector<bool> m_empty;
    bool m_afterKey = false;
};

}  // namespace lookabout
