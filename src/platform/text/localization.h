// The localisation service: term keys to texts in the current one of the ten languages.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

struct LanguageInfo {
    std::string code;        // "de", "en", ..., "zh"
    std::string nativeName;  // the language's name written in itself: "Deutsch", "日本語"
    std::string deviceName;  // its English name as deviceLanguageName gives it: "German"
};

class Localization {
public:
    static constexpr size_t kLanguageCount = 10;

    // Starts in English with no terms.
    Localization() = default;
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // Merges one table (CSV with the header "key" followed by language codes in any order) into
    // the terms; a later table's non-empty texts replace earlier ones. A malformed table is
    // logged with its file and line and merges nothing. False when the table was not merged.
    bool loadTable(const std::filesystem::path& file);
    // The same for a table already in memory; name is used in log lines.
    bool loadTableText(std::string_view csv, std::string_view name);
    // Every *.csv directly in dir, in file name order.
    void loadFolder(const std::filesystem::path& dir);

    // The term's text in the current language; when that is missing or empty the English text,
    // and when that is missing too the term itself. Each fallback is logged once per term and
    // language.
    std::string text(std::string_view term);
    bool hasTerm(std::string_view term) const;

    const std::string& currentCode() const;
    // Switches to one of the ten codes and then calls every listener; false and no change for
    // any other code. Choosing the current language again calls nobody.
    bool setLanguage(std::string_view code);

    // Listeners run synchronously after every language change, in the order they were added.
    // A listener may add or remove listeners; one added during a change is first called on
    // the next change, one removed during a change is not called after its removal.
    int addListener(std::function<void()> listener);
    void removeListener(int id);

    // The ten languages, in the order of the table columns: de, en, es, fr, it, ja, ko, pt, ru, zh.
    static const std::vector<LanguageInfo>& languages();
    // Index of code in languages(), or -1.
    static int languageIndex(std::string_view code);

private:
    using Texts = std::array<std::string, kLanguageCount>;

    std::map<std::string, Texts, std::less<>> m_terms;
    size_t m_current = 1;  // English
    std::map<int, std::function<void()>> m_listeners;
    int m_nextListenerId = 1;
    std::set<std::pair<size_t, std::string>> m_reportedFallbacks;
};

}  // namespace lb
