// Fuzzes line breaking on any bytes (invalid UTF-8 included): no crash, no text lost or made
// up except the spaces a break replaces, and no line wider than allowed unless it is one word.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/font_stack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    lb::FontStack& fonts = lb::FontStack::shared();
    const int face = data[0] % 3;
    const float width = static_cast<float>(data[1]) * 4.0f;  // 0: only at newlines
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const auto lines = fonts.breakLines(text, face, 24, width);
    if (lines.empty()) std::abort();
    // Every byte other than whitespace comes out again, in order. The ideographic space
    // (E3 80 80) is whitespace too when lines are broken; it cannot hide inside another character,
    // so removing it from the input bytes is exact.
    std::string expected;
    for (size_t i = 0; i < text.size(); ++i) {
        if (width > 0.0f && text.compare(i, 3, "\xE3\x80\x80") == 0) {
            i += 2;
            continue;
        }
        expected += text[i];
    }
    auto stripped = [](std::string_view s) {
        std::string out;
        for (char c : s)
            if (c != ' ' && c != '\t' && c != '\n') out += c;
        return out;
    };
    std::string joined;
    for (const auto& l : lines) joined += l;
    if (stripped(joined) != stripped(expected)) std::abort();
    for (const auto& l : lines) {
        if (width <= 0.0f || fonts.measure(l, face, 24).x <= width) continue;
        // Too wide is allowed only for a single unbreakable word.
        if (l.find(' ') != std::string::npos) std::abort();
    }
    fonts.renderLine(lines.front(), face, 24);
    return 0;
}
