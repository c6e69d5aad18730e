// Upper- and lower-casing samples from the ten languages, Greek, and malformed UTF-8.
#include "platform/text/case.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Each sample is pushed through toUpper and toLower and compared with the full expected text, then
// malformed UTF-8 goes through the same two functions. Both directions start from the same mixed
// text, not from each other's result, because some mappings cannot be undone. Broken bytes must
// come out unchanged without disturbing the letters around them.
struct CaseSample {
    const char* name;
    std::string_view mixed;
    std::string_view upper;
    std::string_view lower;
};

class CaseMapping : public ::testing::TestWithParam<CaseSample> {};

TEST_P(CaseMapping, UpperAndLower) {
    EXPECT_EQ(toUpper(GetParam().mixed), GetParam().upper);
    EXPECT_EQ(toLower(GetParam().mixed), GetParam().lower);
}

// The result can differ in length: "ß" becomes "SS", while the capital "ẞ" stays as it is and
// lowers to "ß". Greek sigma depends on its place, so "ΣΑΣ" lowers to "σας" with the final form at
// the end, but a lone "σ" keeps the normal one. The micro sign gets a Greek capital, and "×" and
// "÷" have no case although they sit among the accented Latin letters.
INSTANTIATE_TEST_SUITE_P(
    Languages, CaseMapping,
    ::testing::Values(CaseSample{"English", "Find the Hidden Cat!", "FIND THE HIDDEN CAT!",
                                 "find the hidden cat!"},
                      CaseSample{"German", "Straße, Äpfel, Öl, Übung", "STRASSE, ÄPFEL, ÖL, ÜBUNG",
                                 "straße, äpfel, öl, übung"},
                      CaseSample{"GermanCapitalSharpS", "GROẞ", "GROẞ", "groß"},
                      CaseSample{"French", "Élève Œuvre çà ÿ", "ÉLÈVE ŒUVRE ÇÀ Ÿ",
                                 "élève œuvre çà ÿ"},
                      CaseSample{"Spanish", "Niño ¿Qué?", "NIÑO ¿QUÉ?", "niño ¿qué?"},
                      CaseSample{"Italian", "Perché Così", "PERCHÉ COSÌ", "perché così"},
                      CaseSample{"Portuguese", "Ação Pão", "AÇÃO PÃO", "ação pão"},
                      CaseSample{"Russian", "Привет, Ёжик", "ПРИВЕТ, ЁЖИК", "привет, ёжик"},
                      CaseSample{"Ukrainian", "Їжак Ґанок Є", "ЇЖАК ҐАНОК Є", "їжак ґанок є"},
                      CaseSample{"Japanese", "かくれんぼ カタカナ 漢字", "かくれんぼ カタカナ 漢字",
                                 "かくれんぼ カタカナ 漢字"},
                      CaseSample{"Korean", "숨은 그림 찾기", "숨은 그림 찾기", "숨은 그림 찾기"},
                      CaseSample{"Chinese", "寻找隐藏的物品", "寻找隐藏的物品", "寻找隐藏的物品"},
                      CaseSample{"Polish", "Łódź Żółć", "ŁÓDŹ ŻÓŁĆ", "łódź żółć"},
                      CaseSample{"Greek", "Οδυσσέας ΣΑΣ σ", "ΟΔΥΣΣΈΑΣ ΣΑΣ Σ", "οδυσσέας σας σ"},
                      CaseSample{"Fullwidth", "Ｌｏｏｋ", "ＬＯＯＫ", "ｌｏｏｋ"},
                      CaseSample{"Signs", "µ × ÷ 1+2", "Μ × ÷ 1+2", "µ × ÷ 1+2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Case, MalformedBytesPassThrough) {
    using namespace std::string_literals;
    // Some literals are split because "\xFF" followed directly by "b" would be read as one longer
    // hex escape. The s suffix keeps the NUL in the last case.
    const std::string cases[] = {
        "a\xFF"
        "b"s,                  // never valid
        "x\xC3"s,              // cut short at the end
        "\xC3(z"s,             // lead byte without its continuation
        "\xC0\xAFq"s,          // overlong slash
        "\xED\xA0\x80w"s,      // surrogate
        "\xF4\x90\x80\x80v"s,  // past U+10FFFF
        "\x80\xBF"
        "e"s,  // stray continuation bytes
        "n\0m"s,
    };
    for (const std::string& text : cases) {
        std::string upper = text;
        std::string lower = text;
        // The expected text changes ASCII letters alone. In "\xC3(z" the lead byte must not
        // swallow what follows, so the upper form is "\xC3(Z".
        for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        EXPECT_EQ(toUpper(text), upper);
        EXPECT_EQ(toLower(text), lower);
    }
}

TEST(Case, MalformedByteNextToLetters) {
    EXPECT_EQ(toUpper("\xC3\xA9\xC3"), "\xC3\x89\xC3");  // é then a cut-off lead byte
    // Gives CF 83, the normal sigma, and not the final form CF 82, because no letter stands before
    // it.
    EXPECT_EQ(toLower("\xCE\xA3\xFF"), "\xCF\x83\xFF");  // lone Σ before a bad byte
}

}  // namespace
}  // namespace lb
