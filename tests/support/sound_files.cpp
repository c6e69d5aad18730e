// Tone synthesis and the two file writers.
#include "support/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace lb::test {

namespace {

// Computes a sine tone and writes it as 16-bit WAV or as Ogg Vorbis, creating the parent folder if
// needed. Both writers take the length from frameCount and the values from sampleAt, and give
// every channel the same signal. The WAV sizes are known beforehand, so that file is written
// straight through; the Vorbis path feeds chunks to the encoder and drains blocks into packets and
// packets into pages.
float sampleAt(const Tone& tone, int frame) {
    constexpr float kTau = 6.28318530718f;
    return tone.amplitude * std::sin(kTau * tone.hz * static_cast<float>(frame) / tone.rate);
}

// Rounds, since a float product just under a whole number would otherwise lose a frame.
int frameCount(const Tone& tone) {
    return static_cast<int>(std::lround(tone.seconds * tone.rate));
}

// Low byte first on any machine, as WAV needs: 0x1234 goes out as 34 12.
void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

void writeToneWav(const std::filesystem::path& path, const Tone& tone) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const uint32_t frames = static_cast<uint32_t>(frameCount(tone));
    // Bytes for one frame over all channels: 4 for stereo.
    const uint32_t blockAlign = 2u * static_cast<uint32_t>(tone.channels);
    const uint32_t dataBytes = frames * blockAlign;
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // chunk header, then the samples.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<uint16_t>(tone.channels));
    put32(out, static_cast<uint32_t>(tone.rate));
    put32(out, static_cast<uint32_t>(tone.rate) * blockAlign);
    put16(out, static_cast<uint16_t>(blockAlign));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (uint32_t f = 0; f < frames; ++f) {
        // Amplitude must stay within 1, which gives 32767; more would not fit 16 bits.
        const auto s =
            static_cast<int16_t>(std::lround(sampleAt(tone, static_cast<int>(f)) * 32767));
        for (int c = 0; c < tone.channels; ++c) put16(out, static_cast<uint16_t>(s));
    }
}

void writeToneOgg(const std::filesystem::path& path, const Tone& tone) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, tone.channels, tone.rate, 0.3f) != 0)
        throw std::runtime_error("vorbis encoder refused the format");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The file holds one stream, so the serial number only has to be constant within it.
    ogg_stream_init(&os, 1234);

    auto writePage = [&](const ogg_page& page) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // A flush forces out the headers even on a part-filled page, so that audio starts on a new
    // page as Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) writePage(page);

    // Runs after each write, until the encoder wants more input. Only pages that are ready go out
    // here; the remainder waits for the final flush.
    auto encodeWritten = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) writePage(page);
            }
        }
    };
    const int frames = frameCount(tone);
    constexpr int kChunk = 1024;
    for (int done = 0; done < frames;) {
        // 2500 frames go in as 1024, 1024 and 452.
        const int n = std::min(kChunk, frames - done);
        float** buffer = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < tone.channels; ++c) buffer[c][i] = sampleAt(tone, done + i);
        vorbis_analysis_wrote(&vd, n);
        encodeWritten();
        done += n;
    }
    vorbis_analysis_wrote(&vd, 0);  // the end of the stream
    // Draws out the audio the encoder held back until it knew the end.
    encodeWritten();
    while (ogg_stream_flush(&os, &page) != 0) writePage(page);
    // The encoder state refers to `vi`, so `vi` is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

}  // namespace lb::test
