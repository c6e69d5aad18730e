// Two browser tabs over one store: what one tab changed since it last matched the stored copy,
// laid on the copy another tab wrote meanwhile, so neither undoes the other.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/preferences.h"

namespace progress {

// Lays on `store` (which now holds what another tab wrote) the changes that turned `base` (the
// store as this tab last read or wrote it) into `mine` (this tab's store now). Keys this tab
// did not change keep the other tab's values; a changed setting is this tab's; a best time or a
// reached level goes through the same keep-the-better rule as a win, so the better of both
// stays. A key of `base` missing from `mine` means this tab reset its progress: the reset is
// done again, and `mine` is what remains.
void reapplyChanges(lb::Preferences& store, const std::vector<lb::Preferences::Entry>& base,
                    const std::vector<lb::Preferences::Entry>& mine);

// The whole step for the store file at store.path(): `theirs` (the other tab's file) takes its
// place and this tab's changes since `base` (a file; missing when this tab had read none) go on
// it, written at once. A `theirs` that reads as nothing keeps everything this tab has.
void takeInOtherCopy(lb::Preferences& store, const std::string& base, const std::string& theirs);

// Whether any level has a best time.
bool hasWin(const lb::Preferences& store);

}  // namespace progress
