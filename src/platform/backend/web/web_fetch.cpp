// Fetching level files with the browser's fetch() into emscripten's in-memory file system.
#include "platform/backend/web/web_fetch.h"

#include <emscripten.h>

namespace lb::web {

namespace {

// 0 ready, 1 fetching, 2 failed. `path` is "levels/12" (the whole folder) or "levels/12/preview"
// (the files of that name, whatever their extension). Each file is written only once it has
// arrived whole, and the path is ready only when every one of its files is there.
EM_JS(int, lb_fetch_request, (const char* dataDir, const char* pathText, int retry), {
    const data = UTF8ToString(dataDir);
    const path = UTF8ToString(pathText);
    const f = Module.lbFetch || (Module.lbFetch = {states: {}, listing: null});
    const known = f.states[path];
    if (known === 0 || known === 1 || (known === 2 && !retry)) return known;
    if (!f.listing) {
        try {
            f.listing = JSON.parse(FS.readFile(data + "/levels.json", {encoding: "utf8"}));
        } catch (e) {
            f.listing = {};
        }
    }
    const parts = path.split("/");
    let folder, files;
    if (parts.length === 2 && f.listing[parts[1]]) {
        folder = parts[1];
        files = f.listing[folder];
    } else if (parts.length === 3 && f.listing[parts[1]]) {
        folder = parts[1];
        files = f.listing[folder].filter(function(name) {
            const dot = name.lastIndexOf(".");
            return (dot < 0 ? name : name.slice(0, dot)) === parts[2];
        });
    } else {
        // Not a streamed path: whatever is there is all there is.
        f.states[path] = 0;
        return 0;
    }
    f.states[path] = 1;
    const dir = data + "/levels/" + folder;
    Promise.all(files.map(function(name) {
        const target = dir + "/" + name;
        if (FS.analyzePath(target).exists) return null;
        return fetch("levels/" + folder + "/" + encodeURIComponent(name)).then(function(response) {
            if (!response.ok) throw new Error(response.status + " " + response.statusText);
            return response.arrayBuffer();
        }).then(function(bytes) {
            FS.mkdirTree(dir);
            FS.writeFile(target + ".part", new Uint8Array(bytes));
            FS.rename(target + ".part", target);
        });
    })).then(function() {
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
