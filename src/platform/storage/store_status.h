// What the game tells the player about where their progress is kept: set by the backend that
// keeps the store (the browser's lasting storage), read by the menus.
#pragma once

#include <functional>

namespace lb {

enum class StoreTrouble {
    None,
    NotLoaded,  // the stored progress could not be read: play goes on, it is read again later
    NotKept,    // nowhere to keep anything: progress lasts this visit only
    NotSaving,  // saving fails (a private window, a full disk): play goes on, saving is retried
};

struct StoreStatus {
    StoreTrouble trouble = StoreTrouble::None;
    // Another copy of the game (a second tab) has the store; this one only shows that.
    bool elsewhere = false;
    // Asks for the store back; empty where nothing else can hold it.
    std::function<void()> playHere;
};

// The one status of this run.
StoreStatus& storeStatus();

}  // namespace lb
