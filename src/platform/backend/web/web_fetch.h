// Level folders and the files that come after the start, streamed in the browser: fetched from
// beside the page into the data folder when the game first asks for them.
#pragma once

#include "platform/storage/resources.h"

namespace lb::web {

// A fetcher for Resources::setFetcher. `dataDir` is where the first download was unpacked;
// its files.json lists every level folder's files and what each other request path brings.
Resources::Fetcher levelFetcher(const std::string& dataDir);

}  // namespace lb::web
