// The C++ side of the lasting folder (web/lasting_store.js does the IndexedDB work).
#include "platform/backend/web/web_storage.h"

#include <emscripten.h>

#include <cstdint>
#include <utility>

#include "platform/core/log.h"

extern "C" {
void lb_lasting_open(const char* folder, int ready);
void lb_lasting_save(const char* path);
void lb_lasting_save_new();
int lb_lasting_trouble_now();
int lb_lasting_owned();
void lb_lasting_claim();
void lb_lasting_keep();
}

namespace lb::web {

namespace {

// Made on the first call, so a call from JS that comes before setLastingHooks still finds a
// constructed object.
LastingHooks& hooks() {
    static LastingHooks h;
    return h;
}

}  // namespace

void openLastingFolder(const std::string& folder, void (*ready)()) {
    // `ready` travels as the function table index JS calls it by.
    lb_lasting_open(folder.c_str(), static_cast<int>(reinterpret_cast<intptr_t>(ready)));
}

// The path's characters are lent for the call only, so the JS side has to read them before it
// returns.
void saveLastingFile(const std::string& path) {
    lb_lasting_save(path.c_str());
}

void saveNewLastingFiles() {
    lb_lasting_save_new();
}

bool ownsLastingFolder() {
    return lb_lasting_owned() != 0;
}

void claimLastingFolder() {
    lb_lasting_claim();
}

void keepLastingFolder() {
    lb_lasting_keep();
}

// The number is cast unchecked, so the JS codes and LastingTrouble's values must stay in step,
// here and in lb_lasting_trouble.
LastingTrouble lastingTrouble() {
    return static_cast<LastingTrouble>(lb_lasting_trouble_now());
}

// Replaces the whole set: a hook left empty in `h` also drops the one set before.
void setLastingHooks(LastingHooks h) {
    hooks() = std::move(h);
}

}  // namespace lb::web

// Called from web/lasting_store.js.
extern "C" {

EMSCRIPTEN_KEEPALIVE void lb_lasting_log(const char* line) {
    lb::log(line);
}

// 1 only when a merge hook is set and returns true; without a hook the answer is 0, the same as a
// merge that returned false.
EMSCRIPTEN_KEEPALIVE int lb_lasting_conflict(const char* path, const char* base,
                                             const char* theirs) {
    const auto& merge = lb::web::hooks().merge;
    return merge && merge(path, base, theirs) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void lb_lasting_step_back() {
    if (lb::web::hooks().stepBack) lb::web::hooks().stepBack();
}

// With no hook set the change is dropped, not kept for a later setLastingHooks.
EMSCRIPTEN_KEEPALIVE void lb_lasting_hands(int owned) {
    if (lb::web::hooks().handsChanged) lb::web::hooks().handsChanged(owned != 0);
}

EMSCRIPTEN_KEEPALIVE void lb_lasting_trouble(int trouble) {
    if (lb::web::hooks().trouble)
        lb::web::hooks().trouble(static_cast<lb::web::LastingTrouble>(trouble));
}

}
