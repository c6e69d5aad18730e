// Fuzzes opening the preferences store on a damaged file, with or without a write-ahead log
// beside it: no crash, the store always opens, a file it cannot read is moved aside (never
// deleted), and what is written afterwards reads back after a reopen.
//
// Input: byte 0 says how the rest is laid out. With its low bit clear, the rest is the store
// file. With it set, bytes 1-2 (little-endian) give the store file's length, and what follows
// it is the "-wal" file lying beside it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/storage/preferences.h"

namespace fs = std::filesystem;

namespace {

// One folder per process, in memory where there is one: the store syncs every commit. It goes
// when the process ends.
struct Folder {
    fs::path path;
    Folder() {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("lookabout-prefs-fuzz-" + std::to_string(::getpid()));
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& folder() {
    static const Folder dir;
    return dir.path;
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Stops with the store's own account of what went wrong, for whoever reads the crash.
[[noreturn]] void fail(const char* what) {
    for (const std::string& line : lb::Log::lines())
        std::fprintf(stderr, "log: %s\n", line.c_str());
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    lb::Log::setEcho(false);
    lb::Log::clear();
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view store = rest;
    std::string_view wal;
    const bool withWal = (data[0] & 1) != 0;
    if (withWal) {
        if (rest.size() < 2) return 0;
        const size_t length = static_cast<uint8_t>(rest[0]) | (static_cast<uint8_t>(rest[1]) << 8);
        rest.remove_prefix(2);
        store = rest.substr(0, length);
        wal = rest.substr(store.size());
    }

    const fs::path dir = folder();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite";
    writeFile(file, store);
    if (withWal) writeFile(dir.string() + "/prefs.sqlite-wal", wal);

    {
        lb::Preferences prefs;
        // A damaged file is moved aside and replaced, so in a writable folder opening never fails.
        if (!prefs.open(file)) fail("a damaged store did not open");
        // Without a log beside it the file moved aside keeps every byte. (With one, SQLite folds
        // the log into the file as it closes it: the data is kept, the bytes are not.)
        if (!withWal) {
            for (const auto& entry : fs::directory_iterator(dir)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("prefs.sqlite.corrupt-", 0) != 0) continue;
                if (name.find("-wal") != std::string::npos ||
                    name.find("-shm") != std::string::npos ||
                    name.find("-journal") != std::string::npos)
                    continue;
                if (readFile(entry.path()) != store) fail("the file moved aside lost bytes");
            }
        }
        prefs.setInt("fuzz_int", 1234);
        prefs.setString("fuzz_text", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
        prefs.flush();
    }
    lb::Preferences again;
    if (!again.open(file)) fail("the new store did not open again");
    if (again.getInt("fuzz_int", 0) != 1234) fail("a written number did not read back");
    if (again.getString("fuzz_text", "") != "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E")
        fail("a written text did not read back");
    return 0;
}
