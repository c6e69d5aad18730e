// Exporting and importing made levels.
#include "session/level_share.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "content/level_layout.h"
#include "platform/core/log.h"
#include "platform/render/photo.h"
#include "platform/storage/zip_archive.h"

namespace made {

namespace fs = std::filesystem;

namespace {

// Packs a kept level into a zip of four parts with fixed names, and takes such a zip back in.
// Export loads the level through Store, rebuilds its three texts and adds the picture's bytes as
// they are. Import puts the cheap checks first: total size, zip names, size of each part, level
// rules and picture header all come before decoding and Store::save. A refusal comes back as a
// Fault holding a string key.
constexpr const char* kManifest = "manifest.txt";
constexpr const char* kCoordinates = "coordinates.txt";
constexpr const char* kNames = "names.txt";
constexpr const char* kPicture = "picture.jpg";
// Three texts of 64 KiB and a picture of 12 MiB make about 12.2 MiB, which fits the 16 MiB of
// kMaxShareBytes; raising a limit here means checking that sum again.
constexpr size_t kMaxTextBytes = 64u << 10;
constexpr size_t kMaxPictureBytes = 12u << 20;

std::optional<std::string> readWhole(const fs::path& path, size_t limit) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Fault partFault(lb::ZipReader::Read r) {
    switch (r) {
        // An empty Fault converts to false, so the loop in importLevel goes on to the next part.
        case lb::ZipReader::Read::Ok: return {};
        case lb::ZipReader::Read::Missing: return {"ui_import_missing_part"};
        case lb::ZipReader::Read::TooLarge: return {"ui_import_too_large"};
        case lb::ZipReader::Read::Broken: return {"ui_import_not_a_level"};
    }
    return {"ui_import_not_a_level"};
}

}  // namespace

std::optional<std::string> exportLevel(const std::string& id) {
    const std::optional<MadeLevel> level = Store::load(id);
    if (!level) return std::nullopt;
    const auto picture = readWhole(Store::picturePath(id), kMaxPictureBytes);
    if (!picture) return std::nullopt;
    return lb::writeZip({{kManifest, manifestText(*level)},
                         {kCoordinates, coordinatesText(*level)},
                         {kNames, namesText(*level)},
                         {kPicture, *picture, false}});
}

fs::path shareFileFor(const MadeLevel& level) {
    // The title is the player's text: only letters and digits of it name the file.
    std::string stem;
    // Judged byte by byte: "Cat 2!" becomes "Cat_2_". Only an empty title leaves the stem empty,
    // as other characters still give underscores.
    for (char c : level.title)
        stem += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    if (stem.empty()) stem = "level";
    // The id keeps two levels with the same title from sharing a file name.
    return Store::folder().parent_path() / "shared" / (stem + "-" + level.id + kShareExtension);
}

bool exportLevelTo(const std::string& id, const fs::path& file) {
    const std::optional<std::string> bytes = exportLevel(id);
    if (!bytes) return false;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), std::streamsize(bytes->size()));
        out.close();
        // Tested after close, which flushes the buffer, so a failure of the last bytes to reach
        // the disk is seen too.
        if (!out) {
            fs::remove(part, ec);
            return false;
        }
    }
    fs::rename(part, file, ec);
    if (ec) fs::remove(part, ec);
    return !ec;
}

Imported importLevel(std::string_view bytes, const std::string& lang) {
    Imported result;
    auto refuse = [&](const char* key) {
        result.fault = {key};
        lb::log(std::string("import refused: ") + key);
        return result;
    };
    if (bytes.size() > kMaxShareBytes) return refuse("ui_import_too_large");
    lb::ZipReader zip;
    if (!zip.open(bytes)) return refuse("ui_import_not_a_level");
    // Covers every name in the zip, also those of parts that are never read, so one bad name
    // refuses the whole file.
    for (const std::string& name : zip.names())
        if (lb::ZipReader::unsafeName(name)) return refuse("ui_import_bad_path");

    std::string manifest, coordinates, names, picture;
    for (auto [name, limit, out] : {std::tuple{kManifest, kMaxTextBytes, &manifest},
                                    std::tuple{kCoordinates, kMaxTextBytes, &coordinates},
                                    std::tuple{kNames, kMaxTextBytes, &names},
                                    std::tuple{kPicture, kMaxPictureBytes, &picture}})
        if (Fault f = partFault(zip.read(name, limit, *out))) {
            result.fault = f;
            lb::log("import refused: " + f.message + " (" + name + ")");
            return result;
        }

    MadeLevel level;
    if (Fault f = parseMadeLevel(manifest, coordinates, names, level)) {
        result.fault = f;
        return result;
    }
    // The keys checkLevel returns for names and the title contain "name" and its box keys do not;
    // the choice below rests on that, so a new key there must follow it.
    if (Fault f = checkLevel(level, lang)) {
        // Boxes that reach out of the picture or overlap, and names that break the rules.
        result.fault = {f.message.find("name") != std::string::npos ? "ui_import_bad_names"
                                                                     : "ui_import_bad_boxes"};
        return result;
    }

    // The picture is the level's own size and nothing else: a huge one is never decoded.
    const auto header = lb::readPhotoHeader(picture);
    if (!header || !header->jpeg) return refuse("ui_import_bad_picture");
    // Multiplied as long long so that large sides cannot overflow an int. 1920x1081 is over the
    // limit here, while 1080x1920 has exactly the allowed count and is refused by the next check
    // instead.
    if ((long long)header->width * header->height >
        (long long)level_layout::kPictureWidth * level_layout::kPictureHeight)
        return refuse("ui_import_too_large");
    if (header->width != level_layout::kPictureWidth ||
        header->height != level_layout::kPictureHeight || header->orientation != 1)
        return refuse("ui_import_bad_picture");
    lb::DecodedPhoto decoded = lb::decodePhoto(picture, {level_layout::kPictureWidth,
                                                         level_layout::kPictureHeight,
                                                         (long long)level_layout::kPictureWidth *
                                                             level_layout::kPictureHeight});
    if (!decoded.pixels) return refuse("ui_import_bad_picture");

    // Store::save may replace the id when it is taken, so result.id is read from the level only
    // after this call.
    if (!Store::save(level, *decoded.pixels, picture)) return refuse("ui_maker_not_stored");
    result.id = level.id;
    return result;
}

Imported importLevelFile(const fs::path& file, const std::string& lang) {
    std::error_code ec;
    // Measured here first because readWhole answers nullopt both for a file that is too large and
    // for one that cannot be read, and the two get different messages.
    const auto size = fs::file_size(file, ec);
    if (ec) return {{"ui_import_not_a_level"}, {}};
    if (size > kMaxShareBytes) return {{"ui_import_too_large"}, {}};
    const auto bytes = readWhole(file, kMaxShareBytes);
    if (!bytes) return {{"ui_import_not_a_level"}, {}};
    return importLevel(*bytes, lang);
}

}  // namespace made
