// Zip files in memory (libzip): reading a few named parts of an archive from outside, within
// size limits, and writing one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace lb {

class ZipReader {
public:
    // Opens an archive held in `bytes` (which must outlive the reader); false when it is not
    // a zip archive libzip can read.
    bool open(std::string_view bytes);
    ~ZipReader();
    ZipReader() = default;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Every entry's name as stored: untrusted text, never a path to write to.
    const std::vector<std::string>& names() const { return m_names; }
    // A name that would reach outside a folder if it were used as a path: absolute, with a
    // ".." part, a backslash, a drive colon or a control character.
    static bool unsafeName(std::string_view name);

    enum class Read { Ok, Missing, TooLarge, Broken };
    // The bytes of the entry so named, at most `maxBytes` of them (a larger entry, whatever its
    // header claims, is TooLarge); a failed checksum or a cut archive is Broken.
    Read read(std::string_view name, size_t maxBytes, std::string& out) const;

private:
    ::zip* m_zip = nullptr;
    std::vector<std::string> m_names;
};

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool compress = true;  // JPEG pictures are stored as they are
};
// An archive of these entries; none when libzip fails.
std::optional<std::string> writeZip(const std::vector<ZipEntry>& entries);

}  // namespace lb
