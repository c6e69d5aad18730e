// Clip lengths read from WAV and Ogg headers, and the files the probe must turn down.
#include "platform/audio/clip_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/sound_files.h"
#include "support/temp_folder.h"

using namespace lb;
using lb::test::TempFolder;
using lb::test::Tone;

namespace {

// Feeds whole files, as bytes in memory, to the clip probe and compares the format, channels, rate
// and frame count it reports. The bytes come from tones written to a temporary folder and read
// back, from WAV headers put together field by field, and from Ogg pages cut, altered or spelled
// out by hand. An empty result means the probe turned the bytes down. No engine or sound device
// takes part.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::optional<ClipInfo> probe(const std::vector<uint8_t>& bytes) {
    return probeClip(bytes.data(), bytes.size());
}

// Writes the lowest byte first, over bytes that must already exist, since indexing does not grow
// the vector. For example 8000 (0x1F40) in 4 bytes becomes 40 1F 00 00.
void putLe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = (v >> (8 * i)) & 0xFF;
}

// A WAV header by hand: fmt then data, with optional chunks in front.
std::vector<uint8_t> wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t blockAlign,
                         uint32_t declaredData, size_t presentData,
                         const std::vector<uint8_t>& before = {}) {
    std::vector<uint8_t> b(12, 0);
    // The literal holds zero bytes, so it is copied by count. The RIFF size field stays zero in
    // these files, and the probe has to find the length without it.
    std::memcpy(b.data(), "RIFF\0\0\0\0WAVE", 12);
    b.insert(b.end(), before.begin(), before.end());
    // An offset is kept rather than a pointer, because the resize may move the bytes.
    const size_t fmt = b.size();
    // 24 is the 8-byte chunk header plus the 16-byte body whose size is written at offset 4.
    b.resize(fmt + 24);
    std::memcpy(&b[fmt], "fmt ", 4);
    putLe(b, fmt + 4, 16, 4);
    putLe(b, fmt + 8, format, 2);
    putLe(b, fmt + 10, channels, 2);
    putLe(b, fmt + 12, rate, 4);
    // The average byte rate; the compressed case below depends on it for its length.
    putLe(b, fmt + 16, rate * blockAlign, 4);
    putLe(b, fmt + 20, blockAlign, 2);
    putLe(b, fmt + 22, 16, 2);
    const size_t data = b.size();
    b.resize(data + 8 + presentData);
    std::memcpy(&b[data], "data", 4);
    // The declared size is independent of the bytes really added above, which lets a case imitate
    // a file cut short or streamed.
    putLe(b, data + 4, declaredData, 4);
    return b;
}

}  // namespace

TEST(ClipInfo, ReadsTheLengthOfWrittenWavAndOggTones) {
    TempFolder folder;
    struct Case {
        const char* file;
        Tone tone;
        ClipInfo::Format format;
    };
    const Case cases[] = {
        {"mono.wav", {0.5f, 440, 22050, 1}, ClipInfo::Format::Wav},
        {"stereo.wav", {1.25f, 440, 44100, 2}, ClipInfo::Format::Wav},
        {"mono.ogg", {0.75f, 440, 22050, 1}, ClipInfo::Format::OggVorbis},
        {"stereo.ogg", {2.0f, 660, 44100, 2}, ClipInfo::Format::OggVorbis},
    };
    for (const Case& c : cases) {
        const auto path = folder.path() / c.file;
        if (c.format == ClipInfo::Format::Wav)
            lb::test::writeToneWav(path, c.tone);
        else
            lb::test::writeToneOgg(path, c.tone);
        const auto info = probe(readFile(path));
        ASSERT_TRUE(info) << c.file;
        EXPECT_EQ(info->format, c.format) << c.file;
        EXPECT_EQ(info->channels, c.tone.channels) << c.file;
        EXPECT_EQ(info->sampleRate, c.tone.rate) << c.file;
        EXPECT_NEAR(info->seconds(), c.tone.seconds, 1e-3) << c.file;
    }
}

TEST(ClipInfo, WavEdgeCases) {
    // The chunk declares 3 bytes and carries a fourth as padding, since RIFF chunks start on even
    // offsets. A reader that skipped only 3 would look for "fmt " one byte too early.
    const std::vector<uint8_t> oddChunk = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::optional<uint64_t> frames;
    };
    // Uncompressed frames are data bytes over block size: 400 / 4 = 100. The cut file counts its
    // 200 present bytes, 200 / 2 = 100, not the 2000 declared. The compressed one has 4000 bytes
    // at 8000 a second, so half a second, or 4000 frames at 8000 Hz.
    const Case cases[] = {
        {"plain 16-bit stereo", wav(1, 2, 8000, 4, 400, 400), 100},
        {"odd-sized chunk before fmt is padded", wav(1, 1, 8000, 2, 200, 200, oddChunk), 100},
        {"cut short: only the bytes present count", wav(1, 1, 8000, 2, 2000, 200), 100},
        {"streamed: size left at the maximum", wav(1, 1, 8000, 2, 0xFFFFFFFF, 300), 150},
        {"compressed: by the average byte rate", wav(2, 1, 8000, 1, 4000, 4000), 4000},
        {"no channels", wav(1, 0, 8000, 2, 200, 200), std::nullopt},
        {"no sample rate", wav(1, 1, 0, 2, 200, 200), std::nullopt},
        {"no block size", wav(1, 1, 8000, 0, 200, 200), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto info = probe(c.bytes);
        // Stops the test on a mismatch, so that c.frames surely holds a value where it is read
        // below.
        ASSERT_EQ(info.has_value(), c.frames.has_value()) << c.what;
        if (info) {
            EXPECT_EQ(info->frames, *c.frames) << c.what;
        }
    }

    auto noData = wav(1, 1, 8000, 2, 200, 200);
    // Keeps the 12-byte RIFF header and the 24-byte fmt chunk and drops everything from the data
    // chunk on.
    noData.resize(12 + 24);
    EXPECT_FALSE(probe(noData)) << "fmt without data";
    auto notWave = wav(1, 1, 8000, 2, 200, 200);
    std::memcpy(&notWave[8], "AVI ", 4);
    EXPECT_FALSE(probe(notWave));
    EXPECT_FALSE(probe({'I', 'D', '3', 4, 0}));
    EXPECT_FALSE(probeClip(nullptr, 0));
}

TEST(ClipInfo, OggNeedsAKnownCodecAndAnEndPage) {
    TempFolder folder;
    const auto path = folder.path() / "tone.ogg";
    lb::test::writeToneOgg(path, {1.0f, 440, 22050, 1});
    const auto bytes = readFile(path);
    // The untouched file must pass first; otherwise the refusals below would prove nothing about
    // the changes made.
    ASSERT_TRUE(probe(bytes));

    // Only the first page left: its granule of 0 reads as an empty sound, not as garbage.
    const size_t firstPageEnd = 27 + bytes[26] + [&] {
        // Byte 26 of an Ogg page counts the entries in the table that follows the 27 fixed bytes,
        // and those entries add up to the body's length. One entry of 30 gives a page of 27 + 1 +
        // 30 = 58 bytes.
        size_t body = 0;
        for (size_t i = 0; i < bytes[26]; ++i) body += bytes[27 + i];
        return body;
    }();
    const std::vector<uint8_t> headerOnly(bytes.begin(),
                                          bytes.begin() + static_cast<long>(firstPageEnd));
    const auto empty = probe(headerOnly);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->frames, 0u);

    auto otherCodec = bytes;
    // The body starts after the table, and its first byte is the packet type, hence the + 1. Both
    // codec names have six letters, so nothing else shifts.
    std::memcpy(&otherCodec[27 + otherCodec[26] + 1], "theora", 6);
    EXPECT_FALSE(probe(otherCodec));

    // Twenty bytes end inside the 27-byte fixed part of the first page header.
    const std::vector<uint8_t> cutHeader(bytes.begin(), bytes.begin() + 20);
    EXPECT_FALSE(probe(cutHeader));
}

TEST(ClipInfo, OpusCountsAt48kHzLessItsPreSkip) {
    // An identification page (pre-skip 312) and an end page at granule 48312: one second.
    std::vector<uint8_t> b = {'O', 'g', 'g',  'S',  0,    2,    0,   0,   0,   0,   0,   0,
                              0,   0,   7,    0,    0,    0,    0,   0,   0,   0,   0,   0,
                              0,   0,   1,    19,   'O',  'p',  'u', 's', 'H', 'e', 'a', 'd',
                              1,   2,   0x38, 0x01, 0x80, 0xBB, 0,   0,   0,   0,   0};
    // The flag byte 4 marks the end of the stream, and the granule bytes B8 BC read lowest first
    // as 0xBCB8, which is 48312. The checksums in both pages are left at zero.
    const std::vector<uint8_t> last = {'O', 'g', 'g', 'S', 0, 4, 0xB8, 0xBC, 0, 0, 0, 0, 0, 0,  7,
                                       0,   0,   0,   1,   0, 0, 0,    0,    0, 0, 0, 1, 1, 'x'};
    b.insert(b.end(), last.begin(), last.end());
    const auto info = probe(b);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, ClipInfo::Format::OggOpus);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->frames, 48000u);
}
