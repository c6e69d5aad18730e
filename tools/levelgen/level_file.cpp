// Writing and checking level resource files.
#include "level_file.h"

#include "util.h"

namespace levelgen {

std::string writeLevelFile(const LevelFile& level) {
    std::string out = level.nameTerm;
    for (const ItemArea& a : level.items) {
        out += '\n';
        out += std::to_string(a.x) + ' ' + std::to_string(a.y) + ' ' + std::to_string(a.w) + ' ' +
               std::to_string(a.h);
        if (level.textMode) out += ' ' + a.term;
    }
    return out;
}

bool parseLevelFile(std::string_view text, const std::string& fileName, LevelFile& out,
                    Problems& problems, int expectedItems) {
    out = {};
    auto problem = [&](int line, std::string msg) {
        problems.push_back({fileName, line, std::move(msg)});
    };
    if (!isValidUtf8(text)) problem(0, "file is not valid UTF-8");
    std::vector<std::string> lines = split(text, '\n');
    if (!text.empty() && text.back() == '\n')
        problem(int(lines.size()), "file ends with a line feed");
    auto noCr = [](std::string s) {
        std::string r;
        for (char c : s)
            if (c != '\r') r += c;
        return r;
    };
    out.nameTerm = noCr(lines[0]);
    if (out.nameTerm.empty())
        problem(1, "line 0 must hold the term key of the level's name");
    else if (out.nameTerm.find(' ') != std::string::npos)
        problem(1, "the level name term \"" + out.nameTerm + "\" contains a space");
    if (lines.size() >= 2) out.textMode = split(lines[1], ' ').size() > 4;
    bool readable = true;
    for (size_t i = 1; i < lines.size(); ++i) {
        const int line = int(i + 1);
        const std::string& raw = lines[i];
        if (noCr(raw).empty()) {
            if (!(i + 1 == lines.size() && text.back() == '\n')) problem(line, "empty line");
            continue;
        }
        std::vector<std::string> f = split(raw, ' ');
        ItemArea a;
        a.line = line;
        int* fields[4] = {&a.x, &a.y, &a.w, &a.h};
        bool ok = f.size() >= 4;
        for (size_t k = 0; ok && k < 4; ++k) {
            std::string v = k == 3 && f.size() == 4 ? noCr(f[k]) : f[k];
            ok = parseInt(v, *fields[k]);
        }
        if (!ok) {
            problem(line, "item " + std::to_string(i) + ": expected four integers \"x y w h\"" +
                              (out.textMode ? " and a term" : ""));
            readable = false;
            continue;
        }
        if (out.textMode) {
            if (f.size() < 5 || noCr(f[4]).empty()) {
                problem(line, "item " + std::to_string(i) + ": text-mode line without a term");
            } else {
                a.term = noCr(f[4]);
            }
        }
        out.items.push_back(std::move(a));
    }
    const bool finalFeed = !text.empty() && text.back() == '\n';
    const int count = int(lines.size()) - 1 - (finalFeed && lines.size() > 1 ? 1 : 0);
    if (count != expectedItems)
        problem(0, "has " + std::to_string(count) + " item lines, a level has " +
                       std::to_string(expectedItems));
    return readable;
}

}  // namespace levelgen
