// Whole-process cost figures read from the kernel: /proc/self and the thread's CPU clock.
#include "platform/system/frame_cost.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace lb {

namespace {

// Measures what a run costs and reports it as JSON. Clock readings and /proc lookups supply the
// raw figures; a frame's cost is the difference between the readings taken at its start and end,
// kept in one list per kind of figure. Quantiles are worked out from those lists when asked for,
// so recording stays cheap. The begin and end calls must alternate on the same thread, because the
// thread clock belongs to whichever thread reads it. The measuring loop at the end shows the
// expected order.
double clockSeconds(clockid_t clock) {
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A "Vm...:  1234 kB" line of /proc/self/status; -1 when missing.
int64_t statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    // The colon keeps a field from matching a longer name that begins the same way.
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        // strtoll skips the blanks before the number and stops at " kB".
        return std::strtoll(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

// Bytes from 0x80 up pass through, so UTF-8 text stays intact. The unsigned cast matters: as
// signed chars they would be negative and be escaped as control characters.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string number(double value) {
    char buf[32];
    // JSON has no NaN or infinity, so those are written as 0.000.
    std::snprintf(buf, sizeof buf, "%.3f", std::isfinite(value) ? value : 0.0);
    return buf;
}

}  // namespace

double secondsSinceProcessStart() {
    // Field 22 of /proc/self/stat is the start time in clock ticks since boot; the command
    // name (field 2) may hold spaces and parentheses, so counting starts after its last ')'.
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0.0;
    // Skips the ")" and the space after it, so the stream starts at field 3.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Fields 3..21 come before the start time.
    for (int i = 3; i <= 21 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return 0.0;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0) return 0.0;
    // At 100 ticks a second, 12345 ticks are 123.45 s after boot.
    const double started = static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
    // CLOCK_BOOTTIME also counts time spent suspended, as the start time does; CLOCK_MONOTONIC
    // would come out short after a suspend.
    return std::max(0.0, clockSeconds(CLOCK_BOOTTIME) - started);
}

double threadCpuSeconds() {
    return clockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

double processCpuSeconds() {
    return clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

int64_t peakResidentKiB() {
    const int64_t hwm = statusKiB("VmHWM");
    if (hwm >= 0) return hwm;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

int64_t residentKiB() {
    // Turns the -1 of a missing field into 0.
    return std::max<int64_t>(0, statusKiB("VmRSS"));
}

void FrameCost::markFirstFrame() {
    m_firstFrameMs = secondsSinceProcessStart() * 1000.0;
}

void FrameCost::beginFrame() {
    m_frameStart = threadCpuSeconds();
    m_processStart = processCpuSeconds();
}

void FrameCost::endFrame() {
    // Must follow beginFrame, whose readings are subtracted here.
    m_frameSeconds.push_back(threadCpuSeconds() - m_frameStart);
    m_processSeconds.push_back(processCpuSeconds() - m_processStart);
}

namespace {
// Nearest rank: the smallest value with at least q of the values at or below it.
double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    // Sorts its own copy, so the recorded frames keep their order.
    std::sort(values.begin(), values.end());
    q = std::clamp(q, 0.0, 1.0);
    // Ten values at q = 0.99 give ceil(9.9) = 10, the largest; q = 0.5 gives rank 5, index 4. Rank
    // 0, from q = 0, is taken as the first value.
    const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[rank == 0 ? 0 : rank - 1];
}
}  // namespace

double FrameCost::frameCpuMs(double q) const {
    return quantile(m_frameSeconds, q) * 1000.0;
}

double FrameCost::frameProcessCpuMs(double q) const {
    return quantile(m_processSeconds, q) * 1000.0;
}

double FrameCost::pixelsDrawn(double q) const {
    return quantile(m_pixels, q);
}

std::string FrameCost::json(const std::string& program, const std::string& scene, int level) const {
    std::string out = "{\"program\":" + jsonString(program) + ",\"scene\":" + jsonString(scene);
    if (level != 0) out += ",\"level\":" + std::to_string(level);
    out += ",\"frames\":" + std::to_string(frames());
    out += ",\"first_frame_ms\":" + number(m_firstFrameMs);
    out += ",\"frame_cpu_median_ms\":" + number(frameCpuMs(0.5));
    out += ",\"frame_cpu_p99_ms\":" + number(frameCpuMs(0.99));
    // Read as the report is written, so it includes memory used after the last frame.
    out += ",\"peak_rss_kib\":" + std::to_string(peakResidentKiB());
    if (!m_processSeconds.empty()) {
        out += ",\"process_cpu_median_ms\":" + number(frameProcessCpuMs(0.5));
        out += ",\"process_cpu_p99_ms\":" + number(frameProcessCpuMs(0.99));
    }
    if (!m_pixels.empty()) {
        out += ",\"pixels_drawn_median\":" + number(pixelsDrawn(0.5));
        // The quantile at 1.0 is the maximum.
        out += ",\"pixels_drawn_max\":" + number(pixelsDrawn(1.0));
    }
    return out + "}";
}

FrameCost measureFrames(int frames, const std::function<bool()>& frame,
                        const std::function<double()>& pixels) {
    FrameCost cost;
    for (int i = 0; i < frames; ++i) {
        cost.beginFrame();
        const bool goOn = frame();
        cost.endFrame();
        // Asked after endFrame, so counting pixels does not add to the frame's CPU time.
        if (pixels) cost.addFramePixels(pixels());
        // Also outside the bracket, to keep the /proc read out of the first frame's cost.
        if (i == 0) cost.markFirstFrame();
        // Checked last, so the frame that asked to stop is still recorded.
        if (!goOn) break;
    }
    return cost;
}

}  // namespace lb
