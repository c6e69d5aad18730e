// What the browser fetches after the start: the CJK faces when their language is first drawn,
// and in the background the list's and the level's pictures, the effects and the music.
#pragma once

#include <string>

#include "platform/storage/resources.h"
#include "platform/text/localization.h"

namespace lb::web {

// Points the shared font stack at the page's faces under `dataDir`: the Latin face, each CJK
// language's own face once fetched, and until then the small faces of the languages' names.
void usePageFonts(const Resources& resources, const std::string& dataDir);

// The fetcher `inner` with one thing more: the first time it answers that the menus' group is
// whole, the text tables that came with it (the levels' and items' names, which no start menu
// frame shows) are merged into `texts` first, so whatever learns that the group is here (the
// start menu's leaving, a frame the driver steps) finds their texts too.
Resources::Fetcher withLaterTexts(Resources::Fetcher inner, Localization& texts,
                                  const std::string& dataDir);

// Once a frame after the first: asks for the next file group (one at a time, the menus' first),
// opens a face again once its file has come, and tells the page the language in use, so the
// next visit fetches that face with the first download.
void fetchLater(const Resources& resources, const std::string& languageCode);

}  // namespace lb::web
