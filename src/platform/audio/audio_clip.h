// A loaded sound: its name, the file it came from and the samples the backend made of it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace lb {

// What a backend keeps of a decoded file. Each backend derives its own; the clip only needs the
// length, and the size for the cache's budget.
class ClipData {
public:
    virtual ~ClipData() = default;
    double seconds = 0.0;
    size_t bytes = 0;
};

class AudioClip;
// Clips are shared: the cache, every source that holds one and every playback still running.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    AudioClip(std::string name, std::string file, std::unique_ptr<ClipData> data)
        : m_name(std::move(name)), m_file(std::move(file)), m_data(std::move(data)) {}

    // The game path it was loaded by ("sounds/find_sound"); what logs and records show.
    const std::string& name() const { return m_name; }
    const std::string& file() const { return m_file; }
    double seconds() const { return m_data->seconds; }
    const ClipData& data() const { return *m_data; }

    // The clip at a game path, from the running audio system's cache or its file; nullptr (and
    // one log line) when there is no such clip or it cannot be read.
    static AudioClipPtr load(std::string_view gamePath);
    // The same for a file named directly.
    static AudioClipPtr loadFile(const std::string& file, std::string_view name = {});

private:
    std::string m_name;
    std::string m_file;
    std::unique_ptr<ClipData> m_data;
};

}  // namespace lb
