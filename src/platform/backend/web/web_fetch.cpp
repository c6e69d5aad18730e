// Fetching level files and the files that come after the start with the browser's fetch() into emscripten's in-memory file system.
#include "platform/backend/web/web_fetch.h"

#include <emscripten.h>

namespace lb::web {

namespace {

// 0 ready, 1 fetching, 2 failed. `path` is "levels/12" (the whole folder), "levels/12/preview"
// (the files of that name, whatever their extension) or one of files.json's groups ("menus",
// "sounds/music1", "fonts/ja": files beside the page under content-hashed names). Each file is
// written only once it has arrived whole, and the path is ready only when every one of its
// files is there.
EM_JS(int, lb_fetch_request, (const char* dataDir, const char* pathText, int retry), {
    const data = UTF8ToString(dataDir);
    const path = UTF8ToString(pathText);
    const f = Module.lbFetch || (Module.lbFetch = {states: {}, listing: null, groups: null});
    const known = f.states[path];
    if (known === 0 || known === 1 || (known === 2 && !retry)) return known;
    if (!f.listing) {
        try {
            const files = JSON.parse(FS.readFile(data + "/files.json", {encoding: "utf8"}));
            f.listing = files.levels || {};
            f.groups = files.groups || {};
        } catch (e) {
            f.listing = {};
            f.groups = {};
        }
    }
    const parts = path.split("/");
    // [where the game reads it, the address it comes from]
    let wanted;
    if (f.groups[path]) {
        wanted = f.groups[path].map(function(entry) { return [data + "/" + entry[0], entry[1]]; });
    } else if (parts[0] === "levels" && (parts.length === 2 || parts.length === 3) &&
               f.listing[parts[1]]) {
        const folder = parts[1];
        let files = f.listing[folder];
        if (parts.length === 3) {
            files = files.filter(function(name) {
                const dot = name.lastIndexOf(".");
                return (dot < 0 ? name : name.slice(0, dot)) === parts[2];
            });
        }
        wanted = files.map(function(name) {
            return [data + "/levels/" + folder + "/" + name,
                    "levels/" + folder + "/" + encodeURIComponent(name)];
        });
    } else {
        // Not a streamed path: whatever is there is all there is.
        f.states[path] = 0;
        return 0;
    }
    f.states[path] = 1;
    // Each fetch() costs the page a few milliseconds (a slow phone: ten): a group of dozens
    // asked for at once was a long task. They are asked for a few per task, in order, one
    // task after another, so the browser still has them all within moments.
    const settled = [];
    const ask = function(entry) {
        const target = entry[0];
        if (FS.analyzePath(target).exists) return null;
        return fetch(entry[1]).then(function(response) {
            if (!response.ok) throw new Error(response.status + " " + response.statusText);
            return response.arrayBuffer();
        }).then(function(bytes) {
            FS.mkdirTree(target.slice(0, target.lastIndexOf("/")));
            FS.writeFile(target + ".part", new Uint8Array(bytes));
            FS.rename(target + ".part", target);
        }).then(function() { return null; }, function(err) { return err; });
    };
    const askSome = function() {
        const began = performance.now();
        do settled.push(ask(wanted.shift()));
        while (wanted.length && performance.now() - began < 4);
        if (wanted.length) {
            setTimeout(askSome, 0);
            return;
        }
        Promise.all(settled).then(function(results) {
            const err = results.find(function(r) { return r; });
            if (!err) {
                f.states[path] = 0;
                return;
            }
            console.warn("lookabout: fetching " + path + " failed:", err);
            f.states[path] = 2;
        });
    };
    if (wanted.length) askSome();
    else f.states[path] = 0;
    return f.states[path];
});

}  // namespace

Resources::Fetcher levelFetcher(const std::string& dataDir) {
    return [dataDir](const std::string& path, bool retry) {
        switch (lb_fetch_request(dataDir.c_str(), path.c_str(), retry ? 1 : 0)) {
            case 0:
                return Resources::Availability::Ready;
            case 1:
                return Resources::Availability::Fetching;
            default:
                return Resources::Availability::Failed;
        }
    };
}

}  // namespace lb::web
