// IndexedDB behind a folder, through emscripten's IDBFS.
#include "platform/backend/web/web_storage.h"

#include <emscripten.h>

#include <cstdint>

namespace lb::web {

namespace {

// One copy at a time: IDBFS compares the folder with the database on each sync, and two at once
// would race over the same records.
EM_JS(void, lb_sync_lasting, (), {
    const state = Module.lbLasting || (Module.lbLasting = {busy: false, again: false});
    if (state.busy) {
        state.again = true;
        return;
    }
    state.busy = true;
    FS.syncfs(false, function(err) {
        state.busy = false;
        if (err) console.warn("lookabout: saving progress failed:", err);
        if (state.again) {
            state.again = false;
            _lb_sync_lasting_again();
        }
    });
});

// `ready` travels as the function table index JS calls it by.
EM_JS(void, lb_mount_lasting, (const char* folder, int ready), {
    const path = UTF8ToString(folder);
    const done = function() { dynCall("v", ready, []); };
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn("lookabout: no lasting storage:", e);
        done();
        return;
    }
    // Hidden (another tab, the phone's home screen) or closed: copy what is there now.
    const save = function() { _lb_sync_lasting_again(); };
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") save();
    });
    window.addEventListener("pagehide", save);
    FS.syncfs(true, function(err) {
        if (err) console.warn("lookabout: reading stored progress failed:", err);
        done();
    });
});

}  // namespace

void mountLastingFolder(const std::string& folder, void (*ready)()) {
    lb_mount_lasting(folder.c_str(), static_cast<int>(reinterpret_cast<intptr_t>(ready)));
}

void syncLastingFolder() {
    lb_sync_lasting();
}

}  // namespace lb::web

extern "C" EMSCRIPTEN_KEEPALIVE void lb_sync_lasting_again() {
    lb::web::syncLastingFolder();
}
