// Writing level resource files, and checking them on top of the game's reader.
#include "level_file.h"

#include "content/level_file.h"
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
    const ::LevelFile game = ::parseLevelFile(text);

    // The game takes line 0 with every carriage return removed as the name's term key.
    for (char c : game.lines.front())
        if (c != '\r') out.nameTerm += c;
    if (out.nameTerm.empty())
        problem(1, "line 0 must hold the term key of the level's name");
    else if (out.nameTerm.find(' ') != std::string::npos)
        problem(1, "the level name term \"" + out.nameTerm + "\" contains a space");

    // The game counts lines from 0 (line 0 is the name); problems use editor lines from 1.
    for (const LevelFileFault& fault : game.faults) problem(fault.line + 1, fault.reason);
    out.textMode = game.isTextItems;
    for (const LevelItemLine& item : game.items)
        out.items.push_back({item.x, item.y, item.w, item.h, item.term, item.index + 1});

    // The empty piece after a final line feed is not an item line (already reported above).
    const bool finalFeed = !text.empty() && text.back() == '\n';
    const int count = int(game.lines.size()) - 1 - (finalFeed ? 1 : 0);
    if (count != expectedItems)
        problem(0, "has " + std::to_string(count) + " item lines, a level has " +
                       std::to_string(expectedItems));
    return int(out.items.size()) == count;
}

}  // namespace levelgen
