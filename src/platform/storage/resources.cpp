// Game paths to files under the data folder, with the checks that keep lookups inside it.
#include "platform/storage/resources.h"

#include <sys/stat.h>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/storage/fetch_queue.h"

namespace lb {

namespace {

// The extensions are tried from left to right, and a nullptr slot ends the list early for a kind
// that has only one.
struct KindInfo {
    const char* name;
    const char* extensions[2];
};

const KindInfo& infoOf(Resources::Kind kind) {
    static const KindInfo text{"text", {".txt", nullptr}};
    static const KindInfo sprite{"sprite", {".png", ".jpg"}};
    static const KindInfo audio{"audio clip", {".ogg", ".wav"}};
    switch (kind) {
        case Resources::Kind::Text:
            return text;
        case Resources::Kind::Sprite:
            return sprite;
        case Resources::Kind::Audio:
            return audio;
    }
    return text;
}

// The game path as a relative path with '/' separators, or an empty string when it is refused.
std::string relativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return {};
    if (path.find('\0') != std::string_view::npos) return {};
    // "C:levels" and "file:stream" are drive and stream names where colons mean something.
    if (path.find(':') != std::string_view::npos) return {};

    // Rebuilds the path part by part, dropping empty and "." parts: "levels\12\\.\coordinates"
    // becomes "levels/12/coordinates". A ".." part refuses the whole path, even where it would not
    // climb above the root.
    std::string out;
    out.reserve(path.size());
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        // At the last part end equals path.size(), so start goes one past it and the loop stops
        // before substr could throw.
        start = end + 1;
    }
    return out;
}

bool isRegularFile(const std::string& file) {
    // stat follows symbolic links, so a link to a regular file counts; a folder that happens to
    // bear the extension does not.
    struct stat info;
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string quoted(std::string_view path) {
    std::string out = "\"";
    // A NUL byte is one of the reasons for refusal, so it is spelled out as \0 to stay visible in
    // the log line.
    for (char c : path) out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out + "\"";
}

}  // namespace

Resources::Resources(std::filesystem::path root) : m_root(std::move(root)) {
    m_rootPrefix = m_root.string();
    // An empty root means the current folder. Without the "." the next line would turn it into
    // "/", the root of the file system.
    if (m_rootPrefix.empty()) m_rootPrefix = ".";
    if (m_rootPrefix.back() != '/') m_rootPrefix += '/';
}

void Resources::setFetcher(Fetcher fetcher) {
    // Each call starts with a new queue; an empty fetcher leaves none, and request() then answers
    // Ready for every folder.
    m_queue = fetcher ? std::make_shared<FetchQueue>(std::move(fetcher)) : nullptr;
}

Resources::Availability Resources::request(const std::string& folder, bool retry,
                                           Want want) const {
    return m_queue ? m_queue->request(folder, retry, want.waited, want.rank)
                   : Availability::Ready;
}

std::optional<std::filesystem::path> Resources::find(std::string_view path, Kind kind) const {
    return locate(path, kind, false);
}

bool Resources::has(std::string_view path, Kind kind) const {
    return locate(path, kind, true).has_value();
}

std::optional<std::filesystem::path> Resources::locate(std::string_view path, Kind kind,
                                                       bool quiet) const {
    const KindInfo& info = infoOf(kind);
    const std::string relative = relativePath(path);
    if (relative.empty()) {
        if (quiet) return std::nullopt;
        log(std::string("resources: refused ") + info.name + " path " + quoted(path) +
            " (it must stay inside the data folder)");
        return std::nullopt;
    }
    std::string file = m_rootPrefix + relative;
    const size_t stem = file.size();
    for (const char* extension : info.extensions) {
        if (extension == nullptr) break;
        // Cuts off the extension tried before: "data/a.png" goes back to "data/a" before ".jpg" is
        // added.
        file.resize(stem);
        file += extension;
        if (isRegularFile(file)) return std::filesystem::path(file);
    }
    if (quiet) return std::nullopt;
    log(std::string("resources: missing ") + info.name + " " + quoted(path) + " under " +
        m_root.string());
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    const auto file = find(path, Kind::Text);
    if (!file) return std::nullopt;
    std::FILE* in = std::fopen(file->c_str(), "rb");
    if (in == nullptr) {
        log("resources: cannot read " + file->string());
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose. A partly read text is dropped.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        log("resources: cannot read " + file->string());
        return std::nullopt;
    }
    // compare clamps its length to the text, so a text shorter than three bytes simply does not
    // match.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

}  // namespace lb
