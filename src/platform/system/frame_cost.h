// Whole-process cost figures: time to the first presented frame, CPU time per frame, peak memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lb {

// Wall seconds since the kernel started this process (exec, dynamic linking and static
// construction included), at the kernel's clock-tick grain (10 ms on most systems).
double secondsSinceProcessStart();
// CPU seconds the calling thread has used; the main loop's own cost, blind to sleeps and vsync.
double threadCpuSeconds();
// CPU seconds of the whole process, every thread: a GL driver's worker threads count too.
double processCpuSeconds();
// The process's peak resident memory in KiB (VmHWM), or ru_maxrss where /proc is missing.
int64_t peakResidentKiB();
// The resident memory right now in KiB (VmRSS); 0 when unknown.
int64_t residentKiB();

// Collects one run's figures and writes them as one JSON line, so the game and the plain-SDL
// floor program report in the same shape and a script can divide one by the other.
class FrameCost {
public:
    // Call right after the first frame has been presented.
    void markFirstFrame();
    // Brackets one frame: events, update, draw and present.
    void beginFrame();
    void endFrame();
    // A frame's CPU seconds measured elsewhere (another clock, a replayed log).
    void addFrameSeconds(double seconds) { m_frameSeconds.push_back(seconds); }
    void addFrameProcessSeconds(double seconds) { m_processSeconds.push_back(seconds); }
    // Pixels the frame wrote or blended, in screens (1 = every pixel of the screen once).
    void addFramePixels(double screens) { m_pixels.push_back(screens); }

    int frames() const { return static_cast<int>(m_frameSeconds.size()); }
    double firstFrameMs() const { return m_firstFrameMs; }
    // The q-quantile (0..1) of the per-frame CPU times in milliseconds, nearest rank; 0 with no
    // frames.
    double frameCpuMs(double q) const;
    // The same for the whole process's CPU time per frame, and for the pixels drawn.
    double frameProcessCpuMs(double q) const;
    double pixelsDrawn(double q) const;

    // {"program":..,"scene":..,"level":..,"frames":..,"first_frame_ms":..,
    //  "frame_cpu_median_ms":..,"frame_cpu_p99_ms":..,"peak_rss_kib":..,
    //  "process_cpu_median_ms":..,"process_cpu_p99_ms":..,
    //  "pixels_drawn_median":..,"pixels_drawn_max":..}; level 0 is left out, and so are the
    //  process and pixel figures when none were recorded.
    std::string json(const std::string& program, const std::string& scene, int level) const;

private:
    double m_firstFrameMs = 0.0;
    double m_frameStart = 0.0;
    double m_processStart = 0.0;
    std::vector<double> m_frameSeconds;
    std::vector<double> m_processSeconds;
    std::vector<double> m_pixels;
};

// Runs `frames` frames through `frame`, which handles events, steps, draws and presents one,
// and measures each; the first one also marks the time to the first presented frame. Stops
// early when `frame` answers false (the player quit). `pixels`, when given, answers the screens
// of pixels the frame just drawn wrote.
FrameCost measureFrames(int frames, const std::function<bool()>& frame,
                        const std::function<double()>& pixels = {});

}  // namespace lb
