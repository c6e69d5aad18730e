// Locale names to English language names, and the environment lookup around it.
#include "platform/system/device_language.h"

#include <cstdlib>
#include <vector>

namespace lb {

namespace {

// Turns a locale name into an English language name. The device lookup picks one environment
// variable and hands its value to the parser, which drops codeset and modifier, splits the rest
// into lower-case subtags and looks the first one up in a table. Chinese leaves that path early,
// because its name depends on the later subtags. The table's codes must be lower case, as they are
// compared exactly.
struct Language {
    std::string_view code;  // ISO 639 code, lower case
    std::string_view name;
};

// The game's ten languages first, then other common ones; older codes kept where systems still
// use them (iw, in, no).
constexpr Language kLanguages[] = {
    {"de", "German"},     {"en", "English"},    {"es", "Spanish"},    {"fr", "French"},
    {"it", "Italian"},    {"ja", "Japanese"},   {"ko", "Korean"},     {"pt", "Portuguese"},
    {"ru", "Russian"},    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},
    {"be", "Belarusian"}, {"bg", "Bulgarian"},  {"bn", "Bengali"},    {"bs", "Bosnian"},
    {"ca", "Catalan"},    {"cs", "Czech"},      {"cy", "Welsh"},      {"da", "Danish"},
    {"el", "Greek"},      {"et", "Estonian"},   {"fa", "Persian"},    {"fi", "Finnish"},
    {"fo", "Faroese"},    {"ga", "Irish"},      {"gl", "Galician"},   {"he", "Hebrew"},
    {"iw", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"},   {"hu", "Hungarian"},
    {"hy", "Armenian"},   {"id", "Indonesian"}, {"in", "Indonesian"}, {"is", "Icelandic"},
    {"ka", "Georgian"},   {"kk", "Kazakh"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},
    {"mk", "Macedonian"}, {"ms", "Malay"},      {"nb", "Norwegian"},  {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"nl", "Dutch"},      {"pl", "Polish"},     {"ro", "Romanian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"},  {"sq", "Albanian"},   {"sr", "Serbian"},
    {"sv", "Swedish"},    {"sw", "Swahili"},    {"ta", "Tamil"},      {"th", "Thai"},
    {"tl", "Filipino"},   {"fil", "Filipino"},  {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"ur", "Urdu"},       {"uz", "Uzbek"},      {"vi", "Vietnamese"},
};

// Changes ASCII letters only, so the result does not depend on the C library's current locale.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Expects lower-case subtags and starts at 1, past the language itself. The first telling subtag
// decides: "zh-Hant-CN" is traditional because "hant" comes before "cn".
std::string chineseName(const std::vector<std::string>& subtags) {
    for (size_t i = 1; i < subtags.size(); ++i) {
        const std::string& tag = subtags[i];
        if (tag == "hant" || tag == "tw" || tag == "hk" || tag == "mo") return "ChineseTraditional";
        if (tag == "hans" || tag == "cn" || tag == "sg") return "ChineseSimplified";
    }
    // Most Chinese readers use simplified characters, so an unmarked "zh" is taken as those.
    return "ChineseSimplified";
}

}  // namespace

std::string languageNameFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; only the part before codeset and modifier
    // names the language.
    const size_t cut = locale.find_first_of(".@");
    // "pt_BR.UTF-8" is cut at index 5 and leaves "pt_BR".
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);

    std::vector<std::string> subtags;
    size_t start = 0;
    // At least one subtag is pushed, an empty one for an empty locale, so front() below has an
    // element to return. "de_DE" gives "de" and "de"; a trailing separator gives an empty last
    // subtag.
    while (start <= locale.size()) {
        const size_t end = locale.find_first_of("_-", start);
        const size_t stop = end == std::string_view::npos ? locale.size() : end;
        subtags.push_back(lowered(locale.substr(start, stop - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const std::string& language = subtags.front();
    // Must come before the table search, which has no "zh" row and would end in "Unknown".
    if (language == "zh") return chineseName(subtags);
    for (const Language& entry : kLanguages) {
        // The whole subtag has to match, so "C" becomes "c" and finds nothing.
        if (entry.code == language) return std::string(entry.name);
    }
    return "Unknown";
}

std::string deviceLanguageName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset. The first non-empty one settles the answer even if it
        // names no language: LC_ALL=C with LANG=de_DE gives "Unknown".
        if (value != nullptr && *value != '\0') return languageNameFromLocale(value);
    }
    return "Unknown";
}

}  // namespace lb
