// Reading the term tables, looking texts up with their fallbacks, and switching language.
#include "platform/text/localization.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/text/csv.h"

namespace lb {

namespace {

// Position of "en" in languages(). It has to change with that list, as does the starting value of
// m_current.
constexpr size_t kEnglish = 1;

std::string located(std::string_view name, int line) {
    return std::string(name) + ":" + std::to_string(line);
}

}  // namespace

// Built on the first call and then shared. The position in this list is the language's index
// throughout the class, including in each Texts array, so the list must hold exactly
// kLanguageCount entries.
const std::vector<LanguageInfo>& Localization::languages() {
    static const std::vector<LanguageInfo> list = {
        {"de", "Deutsch", "German"},   {"en", "English", "English"},
        {"es", "Español", "Spanish"},  {"fr", "Français", "French"},
        {"it", "Italiano", "Italian"}, {"ja", "日本語", "Japanese"},
        {"ko", "한국어", "Korean"},    {"pt", "Português", "Portuguese"},
        {"ru", "Русский", "Russian"},  {"zh", "中文", "ChineseSimplified"},
    };
    return list;
}

// The match is exact: "EN" or "en-US" gives -1.
int Localization::languageIndex(std::string_view code) {
    const auto& list = languages();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].code == code) return static_cast<int>(i);
    }
    return -1;
}

bool Localization::loadTable(const std::filesystem::path& file) {
    // Binary mode keeps line ends as they are in the file; parseCsv deals with CR LF itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log("localization: cannot read " + file.string());
        return false;
    }
    std::stringstream content;
    content << in.rdbuf();
    return loadTableText(content.str(), file.string());
}

// Works in two stages: the whole table is checked and collected in a local map, and only then
// merged into m_terms. Every return of false comes before the merge, which is why a bad row near
// the end leaves the earlier terms untouched.
bool Localization::loadTableText(std::string_view csv, std::string_view name) {
    const CsvTable table = parseCsv(csv);
    if (!table.ok()) {
        log("localization: " + located(name, table.errorLine) + ": " + table.error +
            "; table skipped");
        return false;
    }
    if (table.rows.empty()) {
        log("localization: " + std::string(name) + " is empty; table skipped");
        return false;
    }

    // Column i of the table holds language columns[i] (or -1: not a language, ignored).
    const CsvRow& header = table.rows.front();
    // parseCsv gives every row at least one field, so front() exists here and for the rows below.
    if (header.fields.front() != "key") {
        log("localization: " + located(name, header.line) +
            ": the first column must be \"key\"; table skipped");
        return false;
    }
    // A header of key,fr,xx,de gives -1, 3, -1, 0. Entry 0 is the key column and stays -1.
    std::vector<int> columns(header.fields.size(), -1);
    std::vector<bool> seen(kLanguageCount, false);
    for (size_t c = 1; c < header.fields.size(); ++c) {
        const int language = languageIndex(header.fields[c]);
        if (language < 0) {
            log("localization: " + located(name, header.line) + ": column \"" + header.fields[c] +
                "\" is not a language code; ignored");
            continue;
        }
        if (seen[static_cast<size_t>(language)]) {
            log("localization: " + located(name, header.line) + ": language \"" + header.fields[c] +
                "\" appears twice; table skipped");
            return false;
        }
        seen[static_cast<size_t>(language)] = true;
        columns[c] = language;
    }

    std::map<std::string, Texts, std::less<>> terms;
    for (size_t r = 1; r < table.rows.size(); ++r) {
        const CsvRow& row = table.rows[r];
        // Surplus fields often come from a comma in an unquoted text, which would shift the
        // following texts into the wrong languages.
        if (row.fields.size() > header.fields.size()) {
            log("localization: " + located(name, row.line) + ": " +
                std::to_string(row.fields.size()) + " fields but the header has " +
                std::to_string(header.fields.size()) + "; table skipped");
            return false;
        }
        const std::string& key = row.fields.front();
        if (key.empty()) continue;  // blank lines between groups of terms
        // Rows may end early: spreadsheets drop trailing empty cells.
        Texts& texts = terms[key];
        for (size_t c = 1; c < row.fields.size(); ++c) {
            if (columns[c] >= 0 && !row.fields[c].empty()) {
                texts[static_cast<size_t>(columns[c])] = row.fields[c];
            }
        }
    }

    for (auto& [key, texts] : terms) {
        Texts& target = m_terms[key];
        for (size_t l = 0; l < kLanguageCount; ++l) {
            // An empty cell never erases a text from an earlier table, so a table may hold just
            // the languages it wants to change.
            if (!texts[l].empty()) target[l] = std::move(texts[l]);
        }
    }
    return true;
}

void Localization::loadFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".csv" && it->is_regular_file(ec))
            files.push_back(it->path());
    }
    // A listing that broke off loads nothing at all, rather than whichever files happened to come
    // first.
    if (ec) {
        log("localization: cannot list " + dir.string() + ": " + ec.message());
        return;
    }
    // Directory iteration has no defined order. Sorting makes it repeatable which table wins when
    // two define the same text: b.csv overrides a.csv.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    // The result is ignored on purpose of the loop: a skipped table has been logged and the others
    // still load.
    for (const auto& file : files) loadTable(file);
}

std::string Localization::text(std::string_view term) {
    const auto it = m_terms.find(term);
    if (it != m_terms.end() && !it->second[m_current].empty()) return it->second[m_current];

    // When the current language is English this is false, because the test above has already found
    // that text missing; the key is shown then.
    const bool hasEnglish = it != m_terms.end() && !it->second[kEnglish].empty();
    // emplace reports true just for a new pair, which limits the log to one line. The language is
    // part of the pair, so the same term is reported again after a switch to another language that
    // lacks it.
    if (m_reportedFallbacks.emplace(m_current, std::string(term)).second) {
        const std::string& code = languages()[m_current].code;
        if (hasEnglish) {
            log("localization: term \"" + std::string(term) + "\" has no " + code +
                " text; showing English");
        } else {
            log("localization: term \"" + std::string(term) + "\" has no " + code +
                (m_current == kEnglish ? "" : " or en") + " text; showing the key");
        }
    }
    return hasEnglish ? it->second[kEnglish] : std::string(term);
}

bool Localization::hasTerm(std::string_view term) const {
    return m_terms.count(term) > 0;
}

// The reference points into the static list. It stays valid after a switch but goes on naming the
// old language, so ask again or copy.
const std::string& Localization::currentCode() const {
    return languages()[m_current].code;
}

bool Localization::setLanguage(std::string_view code) {
    const int index = languageIndex(code);
    if (index < 0) {
        log("localization: unknown language code \"" + std::string(code) + "\"; keeping " +
            currentCode());
        return false;
    }
    if (static_cast<size_t>(index) == m_current) return true;
    // Set before the listeners run, so that a listener calling text() already gets the new
    // language.
    m_current = static_cast<size_t>(index);

    // Listeners may add or remove listeners while they run: walk the ids as they were.
    std::vector<int> ids;
    for (const auto& entry : m_listeners) ids.push_back(entry.first);
    for (int id : ids) {
        const auto it = m_listeners.find(id);
        // Removed by a listener that ran earlier in this walk.
        if (it == m_listeners.end()) continue;
        std::function<void()> listener = it->second;  // survives its own removal
        // A listener may itself call setLanguage. That inner walk then finishes first, and this
        // one goes on with its remaining ids, whose listeners read the newest language.
        listener();
    }
    return true;
}

int Localization::addListener(std::function<void()> listener) {
    // Ids only rise, so the map's key order is the order of adding. The listener must not be
    // empty, since calling an empty std::function throws.
    const int id = m_nextListenerId++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void Localization::removeListener(int id) {
    // An id that is unknown or already removed does nothing.
    m_listeners.erase(id);
}

}  // namespace lb
