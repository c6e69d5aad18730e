// The layout file of a level (layout.txt): what is drawn where in its picture, so a pack can be
// checked for where things rest, how often a picture repeats and how much of an item shows,
// which its JPEG no longer tells. The game does not read it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content.h"
#include "planner.h"
#include "problems.h"

namespace levelgen {

// Line 1 "theme <id>", then one line per piece in drawing order:
//   <item|decoy|scenery|prop> <item number, 0 for others> <emoji> <region, -1 for none>
//   <cx> <cy> <scale> <angle> <none|drop|contact> <shade> <opacity>
// Positions are picture pixels (y down), the angle in degrees.
std::string writeLayout(const Content& content, const LevelPlan& plan);

// Reads a layout. emojiIndex maps a picture to its index in the content (-1: unknown, which is
// reported). Returns false when a line could not be read (each is a problem on its line).
bool parseLayout(std::string_view text, const std::string& fileName,
                 const std::function<int(const std::string&)>& emojiIndex, std::string& themeId,
                 std::vector<Piece>& pieces, Problems& problems);

}  // namespace levelgen
