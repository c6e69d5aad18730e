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
    // A few files at a time, each next one started as one arrives: starting a group's dozens
    // of fetches at once held the page for a long task, and the browser opens only a few
    // connections to one host anyway.
    let next = 0;
    const one = function() {
        if (next >= wanted.length) return null;
        const target = wanted[next++][0];
        const address = wanted[next - 1][1];
        if (FS.analyzePath(target).exists) return one();
        return fetch(address).then(function(response) {
            if (!response.ok) throw new Error(response.status + " " + response.statusText);
            return response.arrayBuffer();
        }).then(function(bytes) {
            FS.mkdirTree(target.slice(0, target.lastIndexOf("/")));
            FS.writeFile(target + ".part", new Uint8Array(bytes));
            FS.rename(target + ".part", target);
            return one();
        });
    };
    const lanes = [];
    for (let i = 0; i < 6 && i < wanted.length; i++) lanes.push(one());
    Promise.all(lanes).then(function() {
        f.states[path] = 0;
    }, function(err) {
        console.warn("lookabout: fetching " + path + " failed:", err);
        f.states[path] = 2;
    });
    return 1;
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
