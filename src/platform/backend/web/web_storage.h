// The browser's lasting storage: a folder of the in-memory file system whose files are kept in
// IndexedDB, each written alone when it changes, and one tab of the game at a time writing them.
#pragma once

#include <functional>
#include <string>

namespace lb::web {

// Reads back what earlier visits stored in `folder` and settles which tab writes it (this one,
// unless another tab of the game has it). `ready` is called once the files are in place; also
// when the read failed (nothing is written then, and the read is tried again later) or the
// browser has no IndexedDB (nothing will be kept).
void openLastingFolder(const std::string& folder, void (*ready)());

// Writes one file of the folder to IndexedDB, in the transaction started now. A write that fails
// is tried again, more and more slowly, and when the page is hidden or closed, until one lands.
// Nothing is written while another tab has the store or the stored files could not be read.
void saveLastingFile(const std::string& path);
// Writes the files of the folder that IndexedDB has never had (a store moved aside).
void saveNewLastingFiles();

// Whether this tab writes the store; false while another tab of the game has it.
bool ownsLastingFolder();
// Asks the tab that has the store to save and step back, then takes it over.
void claimLastingFolder();
// Asks the browser not to evict the stored files (done once a visit).
void keepLastingFolder();

enum class LastingTrouble { None = 0, NotLoaded = 1, NotKept = 2, NotSaving = 3 };
LastingTrouble lastingTrouble();

struct LastingHooks {
    // IndexedDB holds another version of `path` than this tab last read or wrote (another tab
    // wrote it). `base` is the file as this tab last had it from IndexedDB (missing when it had
    // none), `theirs` the other version. The hook puts the merged file at `path` and saves it;
    // false leaves it to the folder, which keeps this tab's copy aside and takes theirs.
    std::function<bool(const std::string& path, const std::string& base, const std::string& theirs)>
        merge;
    // Another tab asked for the store: everything this tab changed is to be saved now.
    std::function<void()> stepBack;
    // This tab now writes the store (true) or no longer does (false).
    std::function<void(bool owned)> handsChanged;
    std::function<void(LastingTrouble)> trouble;
};
void setLastingHooks(LastingHooks hooks);

}  // namespace lb::web
