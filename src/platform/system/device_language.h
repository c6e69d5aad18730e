// The device's language as an English language name ("German", "ChineseSimplified", ...).
#pragma once

#include <string>
#include <string_view>

namespace lb {

// The language of the first non-empty of LC_ALL, LC_MESSAGES and LANG; "Unknown" when none is
// set or the locale names no language this table knows.
std::string deviceLanguageName();

// A POSIX locale name ("de_DE.UTF-8", "zh_TW", "pt_BR@euro"; "-" accepted for "_") to an
// English language name. Chinese is told apart by script or region: Hans, CN, SG and a bare
// "zh" give "ChineseSimplified", Hant, TW, HK and MO "ChineseTraditional". "C", "POSIX", an
// empty name and unknown languages give "Unknown".
std::string languageNameFromLocale(std::string_view locale);

}  // namespace lb
