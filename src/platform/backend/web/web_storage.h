// The browser's lasting storage: a folder of the in-memory file system mirrored into
// IndexedDB, so the preferences store outlives a reload, a closed tab and a browser restart.
#pragma once

#include <string>

namespace lb::web {

// Mounts IndexedDB at `folder` and reads back what an earlier visit stored there. The read is
// asynchronous; `ready` is called once the files are in place (also when there was nothing to
// read, or the browser refused: play then goes on with a store that lasts this visit only).
void mountLastingFolder(const std::string& folder, void (*ready)());

// Copies the folder to IndexedDB. A copy already on its way is followed by one more, so the
// last change always lands. The page also copies when it is hidden or closed.
void syncLastingFolder();

}  // namespace lb::web
