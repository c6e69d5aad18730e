// Upper- and lower-casing of UTF-8 text for the scripts of the game's ten languages.
#pragma once

#include <string>
#include <string_view>

namespace lb {

// Maps Latin (ASCII, Latin-1 Supplement, Latin Extended-A, capital sharp s), Greek, Cyrillic
// and fullwidth Latin letters; everything else, CJK included, is copied unchanged. "ß" upper-
// cases to "SS"; a capital sigma at the end of a word lower-cases to the final form "ς".
// Bytes that are not well-formed UTF-8 are copied byte for byte.
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

}  // namespace lb
