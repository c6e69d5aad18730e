// The JSON writer: separators, escaping, UTF-8 handling and number forms.
#include "app/json_writer.h"

#include <gtest/gtest.h>

#include <limits>

using lookabout::JsonWriter;

// Checks the text the JSON writer builds, from nesting and escaping to number forms. Calls are
// chained on one writer and str() gives the result, while quote() is tested alone for strings.
TEST(JsonWriter, PlacesCommasAndColonsInNestedValues) {
    JsonWriter w;
    // Commas depend on the level being written: after null the inner object gets one, and once the
    // array closes, the outer object still knows it has members, so c gets one too.
    w.beginObject().field("a", 1).key("b").beginArray().value(true).null().beginObject();
    w.endObject().beginArray().endArray().endArray().field("c", "x").endObject();
    EXPECT_EQ(w.str(), R"({"a":1,"b":[true,null,{},[]],"c":"x"})");
}

TEST(JsonWriter, EscapesStrings) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The zero byte needs an explicit length, or the string would end before it. The literal after
    // \xff is split because b is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"\b\f", R"("\b\f")"},
        {"slash / stays", R"("slash / stays")"},
        // valid UTF-8 passes through untouched: 2-, 3- and 4-byte sequences
        {"Größe 日本語 😀", "\"Größe 日本語 😀\""},
        // malformed bytes become U+FFFD one by one, so the answer stays valid UTF-8
        {"a\xff"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC3", "\"\xEF\xBF\xBD\""},                                  // cut short at the end
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // > U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(JsonWriter::quote(c.in), c.out) << c.in;
}

TEST(JsonWriter, KeysAreEscapedToo) {
    JsonWriter w;
    w.beginObject().field("k\"1", 2).endObject();
    EXPECT_EQ(w.str(), R"({"k\"1":2})");
}

TEST(JsonWriter, WritesNumbersInTheirShortestFormAndNonFiniteAsNull) {
    // Generic so that each argument keeps its type: 0.1f turned into a double would no longer
    // print as 0.1.
    auto one = [](auto v) {
        JsonWriter w;
        w.value(v);
        return w.str();
    };
    EXPECT_EQ(one(0.1f), "0.1");
    EXPECT_EQ(one(1920.0f), "1920.0");
    EXPECT_EQ(one(1e20f), "1e+20");
    EXPECT_EQ(one(-0.25f), "-0.25");
    EXPECT_EQ(one(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(one(0.1), "0.1");
    EXPECT_EQ(one(std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(one(std::numeric_limits<double>::quiet_NaN()), "null");
    // This is one past 2^53 in size, which a double cannot hold; a detour through one would end in
    // 992.
    EXPECT_EQ(one(int64_t{-9007199254740993}), "-9007199254740993");
    EXPECT_EQ(one(uint64_t{18446744073709551615u}), "18446744073709551615");
}
