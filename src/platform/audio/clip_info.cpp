// Header parsing for WAV (RIFF chunks) and Ogg (first and last page) files.
#include "platform/audio/clip_info.h"

#include <algorithm>
#include <cstring>

namespace lb {

namespace {

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t le64(const uint8_t* p) {
    return static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}

std::optional<ClipInfo> probeWav(const uint8_t* data, size_t size) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;
    bool haveFormat = false;
    bool haveData = false;
    uint16_t format = 0;
    uint16_t blockAlign = 0;
    uint32_t byteRate = 0;
    uint64_t dataBytes = 0;
    ClipInfo info;
    info.format = ClipInfo::Format::Wav;
    size_t pos = 12;
    while (pos + 8 <= size && !(haveFormat && haveData)) {
        const uint8_t* chunk = data + pos;
        const uint64_t declared = le32(chunk + 4);
        const size_t body = pos + 8;
        const uint64_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (declared < 16 || available < 16) return std::nullopt;
            format = le16(chunk + 8);
            info.channels = le16(chunk + 10);
            info.sampleRate = static_cast<int>(le32(chunk + 12));
            byteRate = le32(chunk + 16);
            blockAlign = le16(chunk + 20);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Writers that stream set the size to the maximum; a cut file holds less than it
            // says. Either way only the bytes present can be played.
            dataBytes = declared < available ? declared : available;
            haveData = true;
        }
        if (declared > available) break;
        pos = body + static_cast<size_t>(declared) + (declared & 1);  // chunks are word aligned
    }
    if (!haveFormat || !haveData || info.channels <= 0 || info.sampleRate <= 0) return std::nullopt;
    constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
    if (format == kPcm || format == kFloat || format == kExtensible) {
        if (blockAlign == 0) return std::nullopt;
        info.frames = dataBytes / blockAlign;
    } else {
        // Compressed WAV (ADPCM and the like): the average byte rate is as close as the header
        // gets without decoding.
        if (byteRate == 0) return std::nullopt;
        info.frames = dataBytes * static_cast<uint64_t>(info.sampleRate) / byteRate;
    }
    return info;
}

struct OggPage {
    size_t headerSize = 0;
    size_t bodySize = 0;
    uint64_t granule = 0;
    uint32_t serial = 0;
};

// A page header at `pos`, when one fits in the buffer.
std::optional<OggPage> oggPageAt(const uint8_t* data, size_t size, size_t pos) {
    constexpr size_t kFixed = 27;
    if (pos > size || size - pos < kFixed) return std::nullopt;
    const uint8_t* p = data + pos;
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return std::nullopt;
    const size_t segments = p[26];
    if (size - pos < kFixed + segments) return std::nullopt;
    OggPage page;
    page.headerSize = kFixed + segments;
    for (size_t i = 0; i < segments; ++i) page.bodySize += p[kFixed + i];
    page.granule = le64(p + 6);
    page.serial = le32(p + 14);
    return page;
}

std::optional<ClipInfo> probeOgg(const uint8_t* data, size_t size) {
    const auto first = oggPageAt(data, size, 0);
    if (!first) return std::nullopt;
    const uint8_t* body = data + first->headerSize;
    const size_t bodySize = std::min(first->bodySize, size - first->headerSize);
    ClipInfo info;
    uint64_t preSkip = 0;
    if (bodySize >= 16 && body[0] == 1 && std::memcmp(body + 1, "vorbis", 6) == 0) {
        if (le32(body + 7) != 0) return std::nullopt;  // only version 0 exists
        info.format = ClipInfo::Format::OggVorbis;
        info.channels = body[11];
        info.sampleRate = static_cast<int>(le32(body + 12));
    } else if (bodySize >= 19 && std::memcmp(body, "OpusHead", 8) == 0) {
        // Opus always decodes at 48 kHz; the first pre-skip samples are decoder warm-up.
        info.format = ClipInfo::Format::OggOpus;
        info.channels = body[9];
        info.sampleRate = 48000;
        preSkip = le16(body + 10);
    } else {
        return std::nullopt;
    }
    if (info.channels <= 0 || info.sampleRate <= 0) return std::nullopt;

    // The granule position of the stream's last page is the number of samples it holds.
    constexpr uint64_t kNoGranule = ~uint64_t{0};
    uint64_t granule = 0;
    bool found = false;
    for (size_t pos = size >= 27 ? size - 27 : 0;; --pos) {
        if (data[pos] == 'O') {
            const auto page = oggPageAt(data, size, pos);
            if (page && page->serial == first->serial && page->granule != kNoGranule) {
                granule = page->granule;
                found = true;
                break;
            }
        }
        if (pos == 0) break;
    }
    if (!found || granule > (uint64_t{1} << 62)) return std::nullopt;
    info.frames = granule > preSkip ? granule - preSkip : 0;
    return info;
}

}  // namespace

std::optional<ClipInfo> probeClip(const uint8_t* data, size_t size) {
    if (!data || size < 4) return std::nullopt;
    if (std::memcmp(data, "RIFF", 4) == 0) return probeWav(data, size);
    if (std::memcmp(data, "OggS", 4) == 0) return probeOgg(data, size);
    return std::nullopt;
}

}  // namespace lb
