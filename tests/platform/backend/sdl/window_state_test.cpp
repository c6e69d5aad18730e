// Where the window opens and what it reads back from the store: the first-start size, values
// that are not understood, displays that are gone and windows that no longer fit.
#include "platform/backend/sdl/window_state.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/storage/preferences.h"

using namespace lb;

namespace {

// Searches all the lines drained from the log, so one call uses them up: a second call can't find
// the same line again. Check one text per read, and drain beforehand if older lines could match.
bool logged(const std::string& part) {
    for (const std::string& line : Log::drain())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(WindowState, FirstStartSizeIsTheLargest16By9Within80PercentOfTheDesktop) {
    struct Case {
        PixelRect usable;
        int w, h;
    };
    // Each size is a whole number of 16 by 9 steps, the smaller count of the two directions. For
    // 1920x1040, 80 percent is 1536x832: 96 steps across but only 92 down, so 92 * 16 = 1472 and
    // 92 * 9 = 828. For 10x10 no step fits, and one is used anyway.
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 1536, 864},
        {{0, 0, 1920, 1040}, 1472, 828},  // a panel takes 40 rows: the height decides
        {{0, 0, 3840, 2160}, 3072, 1728},
        {{0, 0, 1366, 768}, 1088, 612},
        {{0, 0, 1280, 1024}, 1024, 576},   // 5:4: the width decides
        {{0, 0, 3440, 1440}, 2048, 1152},  // ultra-wide: the height decides
        {{0, 0, 1080, 1920}, 864, 486},    // a display turned upright
        {{0, 0, 10, 10}, 16, 9},           // never nothing
    };
    for (const Case& c : cases) {
        const auto [w, h] = firstStartSize(c.usable);
        EXPECT_EQ(w, c.w) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(h, c.h) << c.usable.w << "x" << c.usable.h;
        // Cross-multiplied to stay in integers: a division could round and let a slightly wrong
        // shape pass.
        EXPECT_EQ(w * 9, h * 16);
    }
}

TEST(WindowState, WhatIsWrittenReadsBackAndLeavesOtherKeysAlone) {
    Preferences prefs;
    // Keys of other owners go in before the window is written, so a write that cleared or replaced
    // the whole store would show up below.
    prefs.setInt("level_3_score", 41);
    prefs.setInt("enable_music", 0);
    RememberedWindow w;
    // A negative x is a valid place, unlike a negative width, and must survive the round trip.
    w.x = -20;
    w.y = 35;
    w.width = 1000;
    w.height = 600;
    w.fullscreen = true;
    w.display = "HDMI-1";
    writeRememberedWindow(prefs, w);
    EXPECT_EQ(readRememberedWindow(prefs), w);
    EXPECT_EQ(prefs.getInt("level_3_score", 0), 41);
    EXPECT_EQ(prefs.getInt("enable_music", 1), 0);
    // Walks the whole store, so a stray key written without the window_ prefix fails too. The
    // rfind from position 0 is a plain prefix test.
    for (const Preferences::Entry& e : prefs.entries())
        EXPECT_TRUE(e.key.rfind("window_", 0) == 0 || e.key == "level_3_score" ||
                    e.key == "enable_music")
            << e.key;
}

TEST(WindowState, ValuesNotUnderstoodAreLoggedAndIgnoredOneByOne) {
    Log::setEcho(false);
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything and have to
        // repeat the values they need.
        void (*spoil)(Preferences&);
        const char* logs;  // part of the log line; empty: nothing to log
        RememberedWindow expected;
    };
    // Every case starts from a sound store holding this window.
    RememberedWindow sound;
    sound.x = 10;
    sound.y = 20;
    sound.width = 800;
    sound.height = 450;
    sound.fullscreen = false;
    sound.display = "DP-2";
    // Works on a copy, so one case's change doesn't leak into the next. It runs while the table
    // below is being built, so the sound window must be filled in before that.
    auto without = [&](auto change) {
        RememberedWindow r = sound;
        change(r);
        return r;
    };
    // Width and height are dropped as a pair, and so are x and y, since half a pair is no use; the
    // other fields stay. A positive size under the minimum is raised on its own side only: 800x3
    // becomes 800x180, while zero or negative counts as not understood.
    const Case cases[] = {
        {"negative width", [](Preferences& p) { p.setInt(window_keys::kWidth, -5); },
         "window_width = '-5'", without([](RememberedWindow& r) { r.width = r.height = {}; })},
        {"width as text", [](Preferences& p) { p.setString(window_keys::kWidth, "wide"); },
         "window_width = 'wide'", without([](RememberedWindow& r) { r.width = r.height = {}; })},
        {"height as a float", [](Preferences& p) { p.setFloat(window_keys::kHeight, 450.0f); },
         "window_height", without([](RememberedWindow& r) { r.width = r.height = {}; })},
        {"zero height", [](Preferences& p) { p.setInt(window_keys::kHeight, 0); },
         "window_height = '0'", without([](RememberedWindow& r) { r.width = r.height = {}; })},
        // Smaller than the window's minimum: raised to it, the place kept.
        {"tiny window", [](Preferences& p) { p.setInt(window_keys::kHeight, 3); }, "",
         without([](RememberedWindow& r) { r.height = 180; })},
        {"narrow window", [](Preferences& p) { p.setInt(window_keys::kWidth, 200); }, "",
         without([](RememberedWindow& r) { r.width = 320; })},
        {"fullscreen 2", [](Preferences& p) { p.setInt(window_keys::kFullscreen, 2); },
         "window_fullscreen = '2'", without([](RememberedWindow& r) { r.fullscreen = {}; })},
        {"display as a number", [](Preferences& p) { p.setInt(window_keys::kDisplay, 1); },
         "window_display = '1'", without([](RememberedWindow& r) { r.display = {}; })},
        {"x far away", [](Preferences& p) { p.setInt(window_keys::kX, 99999); },
         "window_x = '99999'", without([](RememberedWindow& r) { r.x = r.y = {}; })},
        {"y missing",
         [](Preferences& p) {
             // The x is read before the store is emptied, then everything except y is put back.
             // The literals must match the sound window, or the comparison would fail for another
             // reason than the missing y.
             const int x = p.getInt(window_keys::kX, 0);
             p.deleteAll();
             p.setInt(window_keys::kX, x);
             p.setInt(window_keys::kWidth, 800);
             p.setInt(window_keys::kHeight, 450);
             p.setInt(window_keys::kFullscreen, 0);
             p.setString(window_keys::kDisplay, "DP-2");
         },
         "", without([](RememberedWindow& r) { r.x = r.y = {}; })},
    };
    for (const Case& c : cases) {
        Preferences prefs;
        writeRememberedWindow(prefs, sound);
        c.spoil(prefs);
        // Drained after the spoiling and just before the read, so the lines checked below come
        // from that read.
        Log::drain();
        EXPECT_EQ(readRememberedWindow(prefs), c.expected) << c.what;
        if (*c.logs) {
            EXPECT_TRUE(logged(c.logs)) << c.what;
        } else {
            EXPECT_FALSE(logged("ignoring")) << c.what;
        }
    }
}

TEST(WindowState, PlacementFollowsTheRememberedWindowWhileItFits) {
    Log::setEcho(false);
    // A laptop panel with a top bar, and a large display to its right.
    const std::vector<DisplayArea> displays = {
        {"eDP-1", {0, 0, 1920, 1080}, {0, 32, 1920, 1048}},
        {"DP-2", {1920, 0, 2560, 1440}, {1920, 0, 2560, 1440}},
    };
    // The x and y given here count from the display's own corner, not from the desktop's.
    auto remembered = [](std::optional<std::string> display, int x, int y, int w, int h,
                         bool full = false) {
        RememberedWindow r;
        r.display = std::move(display);
        r.x = x;
        r.y = y;
        r.width = w;
        r.height = h;
        r.fullscreen = full;
        return r;
    };
    struct Case {
        const char* what;
        RememberedWindow r;
        // Here x and y are desktop coordinates: 50 on DP-2, which starts at 1920, becomes 1970. An
        // empty place means none was chosen.
        WindowPlacement expected;
        const char* logs;
        // In the order top, left, bottom, right; zero unless a case sets it. With {20, 2, 4, 2} a
        // window takes 24 more rows and 4 more columns than its own size.
        FrameBorders frame{};  // the window manager's title bar and borders
    };
    // The fallback 1488x837 is the first-start size for the primary's free 1920x1048: 80 percent
    // of 1048 is 838, which holds 93 steps of 9. A refused size takes its place with it, but
    // fullscreen is kept. Pulling back stops at the far edge: 1920 + 2560 - 1280 = 3200.
    const Case cases[] = {
        {"nothing remembered", {}, {0, {}, {}, 1488, 837, false}, ""},
        {"fits on the primary",
         remembered("eDP-1", 100, 80, 1000, 600),
         {0, 100, 80, 1000, 600, false},
         ""},
        {"on the second display, relative to it",
         remembered("DP-2", 50, 60, 1280, 720, true),
         {1, 1970, 60, 1280, 720, true},
         ""},
        {"display gone",
         remembered("HDMI-3", 50, 60, 1280, 720, true),
         {0, {}, {}, 1488, 837, true},
         "'HDMI-3' is gone"},
        {"larger than its display",
         remembered("eDP-1", 0, 0, 2560, 1440),
         {0, {}, {}, 1488, 837, false},
         "larger than the display"},
        {"taller than the free area",
         remembered("eDP-1", 0, 0, 1800, 1060),
         {0, {}, {}, 1488, 837, false},
         "larger than the display"},
        {"partly off the display: pulled back",
         remembered("DP-2", 2000, -50, 1280, 720),
         {1, 3200, 0, 1280, 720, false},
         ""},
        {"under the top bar: pulled down",
         remembered("eDP-1", 10, 0, 1280, 720),
         {0, 10, 32, 1280, 720, false},
         ""},
        // The place is the frame's: its title bar and borders must fit as well.
        {"frame over the bottom edge: pulled up by the frame's height",
         remembered("eDP-1", 100, 1080 - 720, 1280, 720),
         {0, 100, 1080 - 720 - 24, 1280, 720, false},
         "",
         {20, 2, 4, 2}},
        {"frame over the right edge of the second display",
         remembered("DP-2", 1280, 10, 1280, 720),
         {1, 1920 + 2560 - 1280 - 4, 10, 1280, 720, false},
         "",
         {20, 2, 4, 2}},
        {"size without a place: centred",
         [] {
             // Only the size is set, so the missing display falls to the first one and the missing
             // fullscreen flag to false.
             RememberedWindow r;
             r.width = 1024;
             r.height = 576;
             return r;
         }(),
         {0, {}, {}, 1024, 576, false},
         ""},
    };
    for (const Case& c : cases) {
        // Clears what the previous case logged, as two cases in a row expect the same text and the
        // second could pass on the first one's line.
        Log::drain();
        EXPECT_EQ(placeWindow(c.r, displays, c.frame), c.expected) << c.what;
        if (*c.logs) {
            EXPECT_TRUE(logged(c.logs)) << c.what;
        }
    }
    // No display to measure against at all: a plain window.
    EXPECT_EQ(placeWindow({}, {}), (WindowPlacement{0, {}, {}, 1280, 720, false}));
}
