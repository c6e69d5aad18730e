// The page's picker, downloads and text field for the game (platform/system/page_files.h).
#pragma once

namespace lb::web {

// Sets the page's ways into PageFiles. A picked file is written under /tmp/picked and handed
// to `lookabout_file_picked`; what is typed into the field goes to `lookabout_text_changed`,
// its Enter to `lookabout_text_next` (web_main.cpp defines all three).
void installPageFiles(void (*filesChanged)());

}  // namespace lb::web
