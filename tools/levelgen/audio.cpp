// Music and effects: small additive synthesis, written as Ogg Vorbis through libvorbisenc.
#include "audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

#include "util.h"

namespace levelgen {

namespace {
// Turns a recipe number into stereo samples and those into the bytes of an Ogg Vorbis file.
// makeSound calls synthesize, which picks music or effect; both add notes to a Mix one by one,
// scale the sum to a peak and return interleaved floats for encodeOgg. Random values come from
// generators created inside each call with fixed seeds, so a recipe gives the same samples each
// time. The order of the random draws is therefore part of the result.
constexpr double kTau = 6.283185307179586;

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 and 57 gives 220.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A stereo buffer that wraps around when `loop` is set.
struct Mix {
    // Holds two floats per frame, left then right, so its size is twice frames.
    std::vector<float> s;  // interleaved
    size_t frames;
    bool loop;
    Mix(size_t n, bool l) : s(n * 2, 0.0f), frames(n), loop(l) {}
    void add(size_t frame, float v, float pan) {
        if (frame >= frames) {
            // A one-shot sound loses what runs past its end. A loop folds it onto the beginning,
            // so the last notes ring on into the next round.
            if (!loop) return;
            frame %= frames;
        }
        // Keeps the power equal at every pan, as l² + r² = 1: the centre gives about 0.707 on both
        // sides. Pan must stay within -1 and 1, or a root of a negative number puts NaN into the
        // mix.
        const float l = std::sqrt(0.5f * (1 - pan)), r = std::sqrt(0.5f * (1 + pan));
        s[frame * 2] += v * l;
        s[frame * 2 + 1] += v * r;
    }
};

enum class Voice { Bell, Pluck, Pad, Bass, Lead, Kick, Hat, Thud };

// One note: frequency, start (seconds), length (seconds), loudness, pan.
void note(Mix& mix, Voice voice, double hz, double start, double length, float gain, float pan,
          Rng* rng = nullptr) {
    const double sr = kSampleRate;
    // Seconds added after the note's length so that the voice can die away. A bell of length 0.1
    // may sound for 1.6 seconds.
    const double release = voice == Voice::Pad     ? 1.2
                           : voice == Voice::Bell  ? 1.5
                           : voice == Voice::Pluck ? 0.9
                                                   : 0.25;
    const size_t total = size_t((length + release) * sr);
    const size_t first = size_t(start * sr);
    for (size_t i = 0; i < total; ++i) {
        const double t = double(i) / sr;
        double env = 0, v = 0;
        switch (voice) {
            case Voice::Bell:
                // Bell and pluck fade from the start whatever the length. The short rise, here
                // 1/400 of a second, avoids a click at the first sample.
                env = std::exp(-t * 3.2) * std::min(1.0, t * 400);
                // The upper partials lie slightly off whole multiples of hz, which gives the
                // metallic tone, and they fade faster than the fundamental.
                v = std::sin(kTau * hz * t) +
                    0.35 * std::sin(kTau * hz * 2.01 * t) * std::exp(-t * 4) +
                    0.2 * std::sin(kTau * hz * 3.98 * t) * std::exp(-t * 7);
                break;
            case Voice::Pluck:
                env = std::exp(-t * 5.0) * std::min(1.0, t * 300);
                // Whole multiples here, unlike the bell, with the higher ones fading sooner:
                // bright at first, then nearly a plain sine.
                v = std::sin(kTau * hz * t) + 0.5 * std::sin(kTau * hz * 2 * t) * std::exp(-t * 8) +
                    0.25 * std::sin(kTau * hz * 3 * t) * std::exp(-t * 12);
                break;
            case Voice::Pad: {
                const double a = std::min(1.0, t / 0.6);
                const double r = t > length ? std::exp(-(t - length) * 3.5) : 1.0;
                env = a * r;
                // The second sine is detuned by 0.3 percent and beats slowly against the first,
                // about 1.3 times a second at 440 Hz. The four amplitudes add up to 1.87, which
                // the factor 0.55 below brings back to about 1.
                v = std::sin(kTau * hz * t) + 0.5 * std::sin(kTau * hz * 1.003 * t + 1.0) +
                    0.25 * std::sin(kTau * hz * 2.0 * t) + 0.12 * std::sin(kTau * hz * 3.0 * t);
                v *= 0.55;
                break;
            }
            case Voice::Bass: {
                // Holds until length, then falls quickly: at the end of the 0.25 second release
                // about 0.002 is left.
                const double r = t > length ? std::exp(-(t - length) * 25) : 1.0;
                env = std::min(1.0, t * 200) * r * (0.7 + 0.3 * std::exp(-t * 6));
                v = std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * hz * 2 * t);
                break;
            }
            case Voice::Lead: {
                const double r = t > length ? std::exp(-(t - length) * 14) : 1.0;
                // The vibrato comes in over the first half second, so short notes stay almost
                // straight.
                const double vib = 1.0 + 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, t * 2);
                env = std::min(1.0, t * 60) * r * (0.75 + 0.25 * std::exp(-t * 3));
                v = std::sin(kTau * hz * vib * t) + 0.3 * std::sin(kTau * hz * 2 * vib * t) +
                    0.1 * std::sin(kTau * hz * 3 * vib * t);
                break;
            }
            case Voice::Kick: {
                env = std::exp(-t * 18);
                // Falls from 140 towards 50 Hz and ignores hz, which is why callers pass 0.
                const double f = 50 + 90 * std::exp(-t * 30);
                v = std::sin(kTau * f * t);
                break;
            }
            case Voice::Hat:
                env = std::exp(-t * 60);
                // Noise needs a generator; without one the hat is silent. Each sample takes one
                // draw.
                v = rng ? rng->range(-1, 1) : 0.0;
                break;
            case Voice::Thud: {
                env = std::exp(-t * 22) * std::min(1.0, t * 500);
                // Sinks from hz to 0.4 of it, so 180 ends near 72.
                const double f = hz * (0.4 + 0.6 * std::exp(-t * 25));
                v = std::sin(kTau * f * t) +
                    (rng ? 0.15 * rng->range(-1, 1) * std::exp(-t * 60) : 0.0);
                break;
            }
        }
        // Stops early once the note can no longer be heard. The test on length is needed because
        // the envelope is also near 0 at the very start of the attack.
        if (env < 1e-4 && t > length) break;
        mix.add(first + i, float(v * env * gain), pan);
    }
}

// All that sets one track apart from another; music derives every note from these values.
struct Style {
    double bpm;
    int root;  // MIDI note of the key
    bool minor;
    std::vector<int> chords;  // scale degrees, one chord per bar
    int bars;
    bool drums;
    Voice arp;
    uint64_t seed;
};

std::vector<int> scaleOf(bool minor) {
    return minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
}
int degree(const std::vector<int>& sc, int d) {
    // Rounds the octave down, also for negative degrees, so the index stays within 0 to 6. In
    // major, d = 9 gives octave 1 and index 2, so 4 + 12 = 16; d = -1 gives octave -1 and index 6,
    // so 11 - 12 = -1.
    const int o = d >= 0 ? d / 7 : -((-d + 6) / 7);
    return sc[size_t(d - o * 7)] + 12 * o;
}

std::vector<float> music(const Style& st) {
    const double beat = 60.0 / st.bpm;
    const double bar = beat * 4;
    // A whole number of bars, so the beat carries on evenly when the track repeats.
    const size_t frames = size_t(std::llround(bar * st.bars * kSampleRate));
    Mix mix(frames, true);
    Rng rng(st.seed);
    const std::vector<int> sc = scaleOf(st.minor);
    // A melody motif of two bars, varied as the piece goes on.
    std::vector<int> motif(8);
    // Eight scale steps from 0 to 5, drawn before any bar. The hats use the same generator
    // afterwards, so another draw here would change them too.
    for (int& m : motif) m = int(rng.below(6));
    for (int b = 0; b < st.bars; ++b) {
        // The chord list repeats when it is shorter than the piece: 4 chords over 24 bars play six
        // times.
        const int ch = st.chords[size_t(b) % st.chords.size()];
        const double t0 = b * bar;
        // Pad chord: root, third, fifth of the degree.
        for (int k = 0; k < 3; ++k)
            note(mix, Voice::Pad, midiHz(st.root + degree(sc, ch + 2 * k)), t0, bar * 0.98, 0.05f,
                 float(k - 1) * 0.4f);
        // Bass on beats 1 and 3.
        note(mix, Voice::Bass, midiHz(st.root - 24 + degree(sc, ch)), t0, beat * 1.6, 0.16f, 0.0f);
        // In odd bars the second bass note is the chord's fifth, four scale steps up; in even bars
        // the root is repeated.
        note(mix, Voice::Bass, midiHz(st.root - 24 + degree(sc, ch + (b % 2 ? 4 : 0))),
             t0 + 2 * beat, beat * 1.6, 0.13f, 0.0f);
        // Arpeggio in eighths.
        static const int kArp[8] = {0, 2, 4, 7, 4, 2, 4, 2};
        // The steps are added to the chord's degree, so they stay in the key; 7 is the octave.
        // Even and odd notes alternate between left and right.
        for (int e = 0; e < 8; ++e)
            note(mix, st.arp, midiHz(st.root + 12 + degree(sc, ch + kArp[e])), t0 + e * beat / 2,
                 beat * 0.4, 0.055f, (e % 2 ? 0.35f : -0.35f));
        // Melody: the motif over the chord, resting every fourth bar.
        if (b % 4 != 3) {
            for (int q = 0; q < 4; ++q) {
                // Even bars play the first half of the motif and odd bars the second. In every
                // other group of four bars the last note goes up a step: b = 5, q = 3 takes
                // motif[7] + 1.
                const int m = motif[size_t((b % 2) * 4 + q)] + (b / 4 % 2) * (q == 3 ? 1 : 0);
                if ((q == 1 && b % 4 == 2)) continue;
                note(mix, Voice::Lead, midiHz(st.root + 12 + degree(sc, ch + m)), t0 + q * beat,
                     beat * 0.85, 0.07f, 0.1f);
            }
        }
        if (st.drums) {
            for (int q = 0; q < 4; ++q) {
                // Kicks fall on beats 1 and 3, hats halfway between beats.
                if (q % 2 == 0) note(mix, Voice::Kick, 0, t0 + q * beat, 0.2, 0.22f, 0.0f);
                note(mix, Voice::Hat, 0, t0 + q * beat + beat / 2, 0.05, 0.035f, 0.2f, &rng);
            }
        }
    }
    // Gentle limiter: music stays well below full scale.
    float peak = 0;
    for (float v : mix.s) peak = std::max(peak, std::abs(v));
    // Scales up as well as down, so each track peaks at 0.7 however many notes overlap: a peak of
    // 1.4 is halved. Silence keeps its level, as dividing by 0 would fill the buffer with NaN.
    const float g = peak > 0 ? 0.7f / peak : 1.0f;
    for (float& v : mix.s) v *= g;
    return mix.s;
}

// recipe must be 0 to 4, since it indexes the lengths below before the switch is reached.
std::vector<float> effect(int recipe) {
    Rng rng(uint64_t(recipe) * 7919u + 1);
    const double len[] = {0.9, 0.35, 2.4, 2.2, 1.4};
    // Not a loop, so tails are cut at this length. The pads of the win sound could last until 2.75
    // seconds but end at 2.4, which is why the fade below is needed.
    Mix mix(size_t(len[recipe] * kSampleRate), false);
    switch (recipe) {
        case 0:  // find: two bright rising bell notes
            note(mix, Voice::Bell, midiHz(88), 0.0, 0.1, 0.35f, -0.1f);
            // Starts while the first bell still rings, seven semitones higher.
            note(mix, Voice::Bell, midiHz(95), 0.08, 0.2, 0.3f, 0.1f);
            break;
        case 1:  // miss: a soft low thud
            note(mix, Voice::Thud, 180, 0.0, 0.1, 0.6f, 0.0f, &rng);
            break;
        case 2:  // win: rising arpeggio, then the chord
            for (int i = 0; i < 4; ++i)
                note(mix, Voice::Bell, midiHz(72 + std::vector<int>{0, 4, 7, 12}[size_t(i)]),
                     i * 0.13, 0.2, 0.28f, -0.3f + 0.2f * i);
            // Enters after the last arpeggio note, which starts at 0.39 seconds.
            for (int n : {72, 76, 79, 84}) note(mix, Voice::Pad, midiHz(n), 0.55, 1.0, 0.12f, 0.0f);
            note(mix, Voice::Bell, midiHz(91), 0.55, 0.4, 0.2f, 0.2f);
            break;
        case 3:  // lose: falling minor line
            for (int i = 0; i < 4; ++i)
                note(mix, Voice::Lead, midiHz(std::vector<int>{67, 63, 62, 55}[size_t(i)]),
                     i * 0.28, 0.3, 0.25f, 0.0f);
            note(mix, Voice::Pad, midiHz(48), 0.9, 0.8, 0.12f, 0.0f);
            break;
        case 4:  // hint: a sparkle of quick high pings
            for (int i = 0; i < 7; ++i)
                note(mix, Voice::Bell,
                     midiHz(84 + std::vector<int>{0, 4, 7, 11, 14, 16, 19}[size_t(i)]), i * 0.06,
                     0.05, 0.16f, -0.6f + 0.2f * i);
            break;
        default:
            break;
    }
    // Short fade at the very end so nothing clicks.
    const size_t fade = std::min<size_t>(mix.frames, 2000);
    // Counts back from the end: the last frame gets 0 and earlier ones more. The minimum above
    // keeps a short buffer from being indexed before its start.
    for (size_t i = 0; i < fade; ++i) {
        const float g = float(i) / float(fade);
        mix.s[(mix.frames - 1 - i) * 2] *= g;
        mix.s[(mix.frames - 1 - i) * 2 + 1] *= g;
    }
    float peak = 0;
    for (float v : mix.s) peak = std::max(peak, std::abs(v));
    // Unlike music, effects are only ever turned down: a peak of 1.2 is scaled by 0.75, while a
    // quiet effect keeps its level.
    const float g = peak > 0.9f ? 0.9f / peak : 1.0f;
    for (float& v : mix.s) v *= g;
    return mix.s;
}
}  // namespace

// Numbers below 10 index the styles in synthesize and those from 10 on, less 10, the cases in
// effect. The name becomes the file name, so it must be unique.
std::vector<SoundRecipe> soundRecipes() {
    return {{"music1", 0},      {"music2", 1},      {"music3", 2}, {"music4", 3}, {"menu_music", 4},
            {"find_sound", 10}, {"miss_click", 11}, {"win", 12},   {"lose", 13},  {"use_hint", 14}};
}

bool isMusic(const SoundRecipe& sound) {
    return sound.recipe < 10;
}

std::vector<float> synthesize(const SoundRecipe& sound) {
    // Level tracks: four moods in different keys and tempi; the menu is calm, without drums.
    static const Style kStyles[] = {
        {104, 60, false, {0, 5, 3, 4}, 24, true, Voice::Pluck, 11},  // C major, bright
        {92, 57, true, {0, 5, 2, 6}, 20, true, Voice::Bell, 23},     // A minor, mysterious
        {116, 62, false, {0, 3, 4, 0, 5, 3, 4, 4}, 32, true, Voice::Pluck, 37},  // D major, lively
        {84, 64, true, {0, 3, 6, 4}, 16, true, Voice::Bell, 41},    // E minor, thoughtful
        {76, 65, false, {0, 4, 5, 3}, 16, false, Voice::Bell, 53},  // F major, calm menu
    };
    if (isMusic(sound)) return music(kStyles[sound.recipe]);
    return effect(sound.recipe - 10);
}

// Expects interleaved stereo. An empty result means the encoder could not be set up; makeSound
// tests for that.
std::vector<uint8_t> encodeOgg(const std::vector<float>& stereo, int rate, float quality) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Fails when libvorbis has no mode for this rate and quality. The info struct must be cleared
    // even then.
    if (vorbis_encode_init_vbr(&vi, 2, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "lookabout levelgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4c6b4162);  // fixed serial: same samples, same bytes
    ogg_packet header, comm, code;
    // A Vorbis stream must begin with these three packets in this order. The flush that follows
    // closes their page, so the audio starts on a new one.
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    // The page points into the stream's own memory, which the next call may reuse, so its bytes
    // are copied at once.
    auto put = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &og) != 0) put(og);
    const size_t frames = stereo.size() / 2;
    const size_t chunk = 4096;
    for (size_t pos = 0;; pos += chunk) {
        // The inner minimum stops the unsigned subtraction from wrapping once pos is past the end.
        // With 5000 frames, n is 4096, then 904, then 0.
        const size_t n = std::min(chunk, frames - std::min(frames, pos));
        if (n == 0) {
            // Writing 0 frames tells the encoder that the input has ended. The loop below must
            // still run once more to collect the last packets.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // The encoder owns this buffer and wants each channel apart, so the samples are
            // separated here.
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i) {
                buf[0][i] = stereo[(pos + i) * 2];
                buf[1][i] = stereo[(pos + i) * 2 + 1];
            }
            vorbis_analysis_wrote(&vd, int(n));
        }
        // One chunk can complete several blocks or none, so everything that is ready is drained
        // before more is written.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) put(og);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og) != 0) put(og);
    // Cleared in reverse order of setup. The info goes last because the encoder state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

OutputFile makeSound(const SoundRecipe& sound, Problems& problems) {
    OutputFile f{"sounds/" + sound.name + ".ogg",
                 encodeOgg(synthesize(sound), kSampleRate, isMusic(sound) ? 0.3f : 0.5f)};
    if (f.bytes.empty()) problems.push_back({f.path, 0, "could not be encoded"});
    return f;
}

}  // namespace levelgen
