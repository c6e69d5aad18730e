// Reading and writing zip archives in memory through libzip.
#include "platform/storage/zip_archive.h"

#include <zip.h>

namespace lb {

// Reads and writes zip archives held in memory, with libzip doing the format work. A reader is
// opened first, which lists the entry names in archive order; a later read finds a name's position
// in that list and uses it as the entry's index, so the two must stay in step. Writing goes
// through a growing memory buffer that is read back into a string once the archive has been
// closed. Much of the order here follows libzip's ownership rule: a source belongs to the archive
// once a call succeeds, and stays with the caller when it fails.
ZipReader::~ZipReader() {
    if (m_zip) zip_discard(m_zip);
}

bool ZipReader::open(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return false;
    }
    // ZIP_CHECKCONS adds stricter consistency checks, so an archive whose headers disagree is
    // refused here.
    m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (!m_zip) {
        zip_source_free(source);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // A nameless entry still gets an empty string; skipping it would shift later names off
        // their archive indexes.
        m_names.emplace_back(name ? name : "");
    }
    return true;
}

bool ZipReader::unsafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos)
        return true;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    // Whole parts are compared, so "a/../b" is caught while "a..b" passes.
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

ZipReader::Read ZipReader::read(std::string_view name, size_t maxBytes, std::string& out) const {
    out.clear();
    if (!m_zip) return Read::Missing;
    // Looked up among the names read, exactly: no folding, no path logic.
    zip_int64_t index = -1;
    // The loop runs to the end, so with duplicate names the last entry wins.
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name) index = zip_int64_t(i);
    if (index < 0) return Read::Missing;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0) return Read::Broken;
    // Refuses early, before unpacking; the stated size counts only when its valid bit is set.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > maxBytes) return Read::TooLarge;
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) return Read::Broken;
    // Read one byte past the limit: a header that understates the size is caught here.
    char buffer[65536];
    Read result = Read::Ok;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            result = Read::Broken;
            break;
        }
        if (n == 0) break;
        if (out.size() + size_t(n) > maxBytes) {
            result = Read::TooLarge;
            break;
        }
        out.append(buffer, size_t(n));
    }
    zip_fclose(file);
    // A failed read leaves nothing partial in `out`.
    if (result != Read::Ok) out.clear();
    return result;
}

std::optional<std::string> writeZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(target);
        return std::nullopt;
    }
    // The target outlives the archive's closing, which writes into it.
    zip_source_keep(target);
    bool ok = true;
    for (const ZipEntry& e : entries) {
        // The bytes are not copied: libzip reads them during zip_close, so `entries` must stay
        // unchanged until then. A repeated name makes the add fail, and with it the whole archive.
        zip_source_t* part = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t index =
            part ? zip_file_add(archive, e.name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (part) zip_source_free(part);
            ok = false;
            break;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // A failed zip_close leaves the archive open, so it needs discarding as well.
    if (!ok || zip_close(archive) != 0) {
        if (!ok || archive) zip_discard(archive);
        zip_source_free(target);
        return std::nullopt;
    }
    std::string out;
    if (zip_source_open(target) == 0) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
            out.resize(size_t(stat.size));
            // A short read counts as failure, since the string already has its full size.
            if (zip_source_read(target, out.data(), stat.size) != zip_int64_t(stat.size)) ok = false;
        } else {
            ok = false;
        }
        zip_source_close(target);
    } else {
        ok = false;
    }
    zip_source_free(target);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace lb
