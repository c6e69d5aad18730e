// Resources by game path ("levels\12\coordinates", "sounds/win") under one data folder.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lb {

class FetchQueue;

class Resources {
public:
    // What is looked for decides the file extensions tried, in this order.
    enum class Kind {
        Text,    // .txt
        Sprite,  // .png, then .jpg
        Audio,   // .ogg, then .wav
    };

    explicit Resources(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }

    // The file holding the resource, or none with one log line naming the path. Game paths
    // separate folders with '/' or '\' and carry no extension. A path that could reach outside
    // the data folder (absolute, with a ".." part, a drive or stream colon, or a NUL byte) is
    // refused the same way.
    std::optional<std::filesystem::path> find(std::string_view path, Kind kind) const;

    // Whether the resource's file is there now, saying nothing when it is not (a file that
    // comes after the start, looked for each frame until it has).
    bool has(std::string_view path, Kind kind) const;

    // A text resource's bytes, without a leading UTF-8 byte order mark.
    std::optional<std::string> loadText(std::string_view path) const;

    // Folders that arrive after the start: the browser fetches a level's folder only when it is
    // asked for. Without a fetcher (natively) every folder is there already.
    enum class Availability { Ready, Fetching, Failed };
    // Starts the fetch of a path, or says how it goes; `retry` starts a failed one again.
    using Fetcher = std::function<Availability(const std::string& folder, bool retry)>;
    // The fetcher's requests are queued by need (FetchQueue).
    void setFetcher(Fetcher fetcher);

    // How much a fetch is wanted: the player waits for it (a tapped level: it goes first and
    // alone), or it is fetched ahead, a few at a time, the lowest rank first (a list's previews
    // by their distance from the view, the next level while the win shows).
    struct Want {
        bool waited = true;
        int rank = 0;
        static Want ahead(int rank) { return {false, rank}; }
    };
    // Whether files arrive after the start (a fetcher is set).
    bool streamed() const { return static_cast<bool>(m_queue); }
    // Whether a folder's files ("levels/12"), or one resource ("levels/12/preview"), can be read
    // now; when not, the fetch is started or queued. Ask again each frame to follow it (and to
    // update a rank). A failed fetch stays failed until asked for again with `retry`.
    Availability request(const std::string& folder, bool retry, Want want) const;
    Availability request(const std::string& folder, bool retry = false) const {
        return request(folder, retry, Want{true, 0});
    }

private:
    std::optional<std::filesystem::path> locate(std::string_view path, Kind kind, bool quiet) const;
    std::shared_ptr<FetchQueue> m_queue;
    std::filesystem::path m_root;
    std::string m_rootPrefix;  // m_root as a string ending in '/', so a lookup is one append
};

}  // namespace lb
