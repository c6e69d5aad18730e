// Locale names to the English language names the start menu's language table expects.
#include "platform/system/device_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace lb {
namespace {

// A table of locale strings is run through languageNameFromLocale, and then deviceLanguageName is
// checked against real environment variables. The table tests share one body, so a new locale
// needs just one more entry. The environment tests change state that belongs to the whole process,
// which is why their fixture clears it first and restores it at the end.
struct LocaleCase {
    const char* locale;
    const char* name;
};

class LocaleName : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleName, Maps) {
    EXPECT_EQ(languageNameFromLocale(GetParam().locale), GetParam().name) << GetParam().locale;
}

// The ten names the start menu turns into language codes, one locale each.
INSTANTIATE_TEST_SUITE_P(
    GameLanguages, LocaleName,
    ::testing::Values(LocaleCase{"de_DE.UTF-8", "German"}, LocaleCase{"en_US", "English"},
                      LocaleCase{"zh_CN.UTF-8", "ChineseSimplified"},
                      LocaleCase{"ru_RU.UTF-8", "Russian"}, LocaleCase{"fr_FR", "French"},
                      LocaleCase{"ja_JP.eucJP", "Japanese"}, LocaleCase{"ko_KR.UTF-8", "Korean"},
                      LocaleCase{"es_MX", "Spanish"}, LocaleCase{"pt_BR", "Portuguese"},
                      LocaleCase{"it_IT@euro", "Italian"}));

// Case is ignored, "-" separates as well as "_", and encoding and "@" suffixes do not matter. For
// Chinese the script outranks the region: zh_Hans_HK is simplified although zh_HK is traditional,
// and a bare zh counts as simplified. Strings without a known language, such as "C", "" or "_US",
// give "Unknown".
INSTANTIATE_TEST_SUITE_P(
    Parsing, LocaleName,
    ::testing::Values(
        LocaleCase{"de", "German"}, LocaleCase{"de_AT.ISO-8859-15@euro", "German"},
        LocaleCase{"EN_gb", "English"}, LocaleCase{"en-US", "English"},
        LocaleCase{"pt_PT.UTF-8", "Portuguese"}, LocaleCase{"zh_SG", "ChineseSimplified"},
        LocaleCase{"zh_Hans_HK", "ChineseSimplified"}, LocaleCase{"zh", "ChineseSimplified"},
        LocaleCase{"zh_TW.Big5", "ChineseTraditional"},
        LocaleCase{"zh_HK.UTF-8", "ChineseTraditional"},
        LocaleCase{"zh-Hant", "ChineseTraditional"}, LocaleCase{"zh_MO", "ChineseTraditional"},
        LocaleCase{"C", "Unknown"}, LocaleCase{"C.UTF-8", "Unknown"},
        LocaleCase{"POSIX", "Unknown"}, LocaleCase{"", "Unknown"}, LocaleCase{"_US", "Unknown"},
        LocaleCase{"xx_YY", "Unknown"}, LocaleCase{"nl_NL.UTF-8", "Dutch"},
        LocaleCase{"pl_PL", "Polish"}, LocaleCase{"ar_EG", "Arabic"},
        LocaleCase{"tr_TR", "Turkish"}, LocaleCase{"uk_UA", "Ukrainian"},
        LocaleCase{"nb_NO", "Norwegian"}, LocaleCase{"iw_IL", "Hebrew"}));

// Sets the three locale variables for one test and puts the old values back afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    // In order of precedence, strongest first. m_saved uses the same indices, so both must keep
    // this order.
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

    void SetUp() override {
        for (const char* v : kVariables) {
            const char* value = std::getenv(v);
            // Copied into a string before unsetenv, since the pointer from getenv may not survive
            // a change to the environment. nullopt records a variable that was not set, as
            // distinct from one set to an empty text.
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(v);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            // Restoring an unset variable as "" would leave the process in a different state than
            // before the test.
            if (m_saved[i]) {
                setenv(kVariables[i], m_saved[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
    }

private:
    std::vector<std::optional<std::string>> m_saved;
};

// The steps build on each other, each adding a stronger variable to those already set. An empty
// LC_ALL is passed over, so LC_MESSAGES still decides.
TEST_F(LocaleEnvironment, FirstNonEmptyVariableWins) {
    EXPECT_EQ(deviceLanguageName(), "Unknown");
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(deviceLanguageName(), "French");
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    EXPECT_EQ(deviceLanguageName(), "Japanese");
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(deviceLanguageName(), "Japanese");
    // "C" is not empty, so it wins and ends the search: the answer is "Unknown", with no fall back
    // to the Japanese below it.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(deviceLanguageName(), "Unknown");
}

}  // namespace
}  // namespace lb
