// What the browser keeps of the level folders for playing offline: set by the page's side (its
// service worker answers), read and asked by the start menu's settings page.
#pragma once

#include <cstdint>
#include <functional>

namespace lb {

struct OfflineLevels {
    enum class State {
        Unknown,      // not answered yet (the worker starts after the game)
        Unavailable,  // this browser keeps nothing for offline play (no service worker)
        Idle,         // nothing being kept now
        Keeping,      // keeping them all, level after level
        Done,         // kept them all
        Stopped,      // the player stopped; what was kept stays
        Full,         // the browser's storage is full or refused more; what was kept stays
        Failed,       // a download failed (the network went); what was kept stays
    };
    // The browser's answer to keeping the site's storage for good.
    enum class Persist { NotAsked, Asking, Granted, Refused };

    State state = State::Unknown;
    int kept = 0;   // level folders kept whole
    int total = 0;  // level folders there are
    int64_t bytesLeft = 0;  // what the ones not kept weigh
    Persist persist = Persist::NotAsked;

    // Set by the page's side; empty where nothing can be kept.
    std::function<void()> ask;      // asks for the count again (answered in a later frame)
    std::function<void()> keepAll;  // keeps the rest and asks that the storage persist
    std::function<void()> stop;
};

// The one status of this run.
OfflineLevels& offlineLevels();

}  // namespace lb
