// Parsing the command line into options, with one clear line for the first fault.
#include "app/command_line.h"

#include <charconv>
#include <cstdlib>

namespace lookabout {

namespace {

// Turns the argument list into a filled Options, a help or version text, or a one-line complaint.
// A table of known options drives both the lookup of each argument and the usage listing, and
// tells the parser whether a name takes a value. Arguments are read from left to right and each
// value is checked on its own. Rules that tie options together wait until the loop is over,
// because the options may stand in any order. A fault returns at once through one helper, which
// drops what was read before it.
struct OptionInfo {
    const char* name;
    const char* argument;  // nullptr for a flag
    const char* help;
};

// A non-null argument text is what makes an option take a value, besides being shown in the usage
// text. A new row also needs a branch in parseCommandLine: a name found here without one is
// accepted and changes nothing.
constexpr OptionInfo kOptions[] = {
    {"--help", nullptr, "show this list and exit"},
    {"--version", nullptr, "show the version and exit"},
    {"--headless", nullptr, "run without a window or sound device, reading driver commands"},
    {"--script", "FILE|-", "headless: read driver commands from FILE, or stdin for '-'"},
    {"--data", "DIR", "the game data folder (default: the one installed with the game)"},
    {"--prefs", "PATH", "the stored-settings file (default: in the user's data folder)"},
    {"--size", "WxH", "window or screen size in pixels, e.g. 1280x720"},
    {"--fullscreen", nullptr, "open the window full screen"},
    {"--lang", "CODE", "start in this language (en, de, fr, ...)"},
    {"--seed", "N", "seed the random generator with N for a repeatable run"},
    {"--level", "N", "developer: open level N directly"},
    {"--make-level", "PHOTO", "make a level of your own from the photo PHOTO (JPEG or PNG)"},
    {"--scene", "NAME", "developer: start on the scene NAME"},
    {"--bench", "SCENE", "measure SCENE (with --level N) and print its cost as one JSON line"},
    {"--frames", "F", "frames that --bench measures (default 600)"},
    {"--zoom", "Z",
     "with --bench level: measure once the level plays, its picture zoomed Z times (1 to 4)"},
    {"--gesture", "NAME",
     "with --bench level: fingers pinch or pan through the measured frames (pinch, pan); "
     "with --bench select_level: flick the list down and back (scroll)"},
};

// Compares whole names, so a shortened --full does not find --fullscreen. The pointer returned
// aims into the static table and stays valid for the whole run.
const OptionInfo* findOption(std::string_view name) {
    for (const auto& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// Takes the text only when all of it is one number that fits T: "12" gives 12, while "", "12a",
// "+12" and " 12" give nothing, since from_chars skips no spaces and reads no plus sign. For an
// unsigned T a minus sign is refused as well.
template <class T>
std::optional<T> parseNumber(std::string_view text) {
    T v{};
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // Both tests are needed: a number too large for T reads to the end but sets ec, while trailing
    // characters leave ec clear and stop p short of the end.
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return v;
}

// Starts from a fresh CommandLine, so the caller sees default options and not a half-read set;
// exitCode() then gives 2.
CommandLine fail(std::string message) {
    CommandLine c;
    c.action = CommandLine::Action::Fail;
    c.message = "lookabout: " + std::move(message) + " (try --help)";
    return c;
}

}  // namespace

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2" for
// the height, which parseNumber refuses. A missing side is empty text and is refused the same way.
std::optional<std::pair<int, int>> parseSize(std::string_view text) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto w = parseNumber<int>(text.substr(0, x));
    auto h = parseNumber<int>(text.substr(x + 1));
    constexpr int kMax = 16384;
    if (!w || !h || *w < 1 || *h < 1 || *w > kMax || *h > kMax) return std::nullopt;
    return std::pair{*w, *h};
}

// Each option writes its field as it is reached, so a repeated one keeps its last value: --level 2
// --level 5 leaves 5. A fault, --help or --version ends the parse there, and the arguments after
// it are not looked at.
CommandLine parseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine out;
    Options& o = out.options;
    bool scriptGiven = false;
    // The frames field starts at 600, so it cannot tell --frames 600 from no option at all.
    bool framesGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // The split is at the first '=', so a value may hold more of them: --data=a=b gives the
        // name --data and the value a=b.
        if (const size_t eq = arg.find('=');
            arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionInfo* info = findOption(name);
        if (!info) {
            if (arg.rfind("-", 0) == 0 && arg != "-")
                return fail("unknown option '" + std::string(name) + "'");
            return fail("unexpected argument '" + std::string(arg) + "'");
        }
        std::string_view value;
        if (info->argument) {
            // An inline value can be present and still empty, as in --lang=; it counts as given
            // here and the option's own branch refuses it.
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Takes the next argument whatever it looks like, which is what lets "--script -"
                // work. The increment keeps the loop from reading the value again as an option.
                value = args[++i];
            } else {
                return fail(std::string(name) + " needs a value " + info->argument);
            }
        } else if (inlineValue) {
            return fail(std::string(name) + " takes no value");
        }
        // Built ahead of the branches so that each one can add what it expected.
        const std::string bad = "bad value '" + std::string(value) + "' for " + std::string(name);

        if (name == "--help") {
            out.action = CommandLine::Action::Help;
            out.message = usageText();
            return out;  // asking for help beats anything else on the line
        } else if (name == "--version") {
            out.action = CommandLine::Action::Version;
            out.message = versionText();
            return out;
        } else if (name == "--headless") {
            o.headless = true;
        } else if (name == "--fullscreen") {
            o.fullscreen = true;
        } else if (name == "--script") {
            if (value.empty()) return fail(bad + ": expected a file name or '-'");
            o.script = value;
            scriptGiven = true;
        } else if (name == "--data") {
            if (value.empty()) return fail(bad + ": expected a folder");
            o.dataDir = value;
        } else if (name == "--prefs") {
            if (value.empty()) return fail(bad + ": expected a file path");
            o.prefsPath = value;
        } else if (name == "--size") {
            auto size = parseSize(value);
            if (!size) return fail(bad + ": expected WxH, e.g. 1280x720");
            o.width = size->first;
            o.height = size->second;
        } else if (name == "--lang") {
            if (value.empty()) return fail(bad + ": expected a language code");
            o.lang = value;
        } else if (name == "--seed") {
            auto seed = parseNumber<uint32_t>(value);
            if (!seed) return fail(bad + ": expected a whole number from 0 to 4294967295");
            o.seed = *seed;
        } else if (name == "--level") {
            auto level = parseNumber<int>(value);
            if (!level || *level < 1) return fail(bad + ": expected a level number from 1");
            o.level = *level;
        } else if (name == "--make-level") {
            if (value.empty()) return fail(bad + ": expected a photo's path");
            o.makeLevel = value;
        } else if (name == "--scene") {
            if (value.empty()) return fail(bad + ": expected a scene name");
            o.scene = value;
        } else if (name == "--bench") {
            if (value.empty()) return fail(bad + ": expected a scene name");
            o.bench = value;
        } else if (name == "--zoom") {
            // strtof, as the browser build's library reads no floats with from_chars.
            const std::string text(value);
            char* end = nullptr;
            const float zoom = std::strtof(text.c_str(), &end);
            // The end test refuses leftovers such as "2x". The range is written as a negated test
            // so that NaN, which strtof reads from "nan", fails it too.
            if (text.empty() || end != text.c_str() + text.size() ||
                !(zoom >= 1.0f && zoom <= 4.0f))
                return fail(bad + ": expected a zoom from 1 to 4");
            o.zoom = zoom;
        } else if (name == "--gesture") {
            if (value != "pinch" && value != "pan" && value != "scroll")
                return fail(bad + ": expected pinch, pan or scroll");
            o.gesture = value;
        } else if (name == "--frames") {
            auto frames = parseNumber<int>(value);
            if (!frames || *frames < 1 || *frames > 1000000)
                return fail(bad + ": expected a frame count from 1 to 1000000");
            o.frames = *frames;
            framesGiven = true;
        }
    }
    if (framesGiven && o.bench.empty()) return fail("--frames is for --bench");
    // Scroll belongs to another scene than the other gestures, so it is taken out before the rule
    // for level. In that rule a zoom above 0 means --zoom was given, as accepted values start at
    // 1.
    if (o.gesture == "scroll") {
        if (o.bench != "select_level") return fail("--gesture scroll is for --bench select_level");
    } else if ((o.zoom > 0.0f || !o.gesture.empty()) && o.bench != "level") {
        return fail("--zoom and --gesture are for --bench level");
    }
    // Panning needs a zoomed picture; without a zoom it pans at 2x.
    if (o.gesture == "pan" && o.zoom <= 1.0f) o.zoom = 2.0f;
    // A pinch without --zoom gets 1, because 0 would mean measuring from the level's start. A pan
    // has at least been raised above 1 by the step before, even from --zoom 1.
    if (!o.gesture.empty() && o.gesture != "scroll" && o.zoom <= 0.0f) o.zoom = 1.0f;
    if (!o.bench.empty() && scriptGiven) return fail("--bench runs no script");
    // The scene measured is the scene started.
    if (!o.bench.empty()) o.scene = o.bench;
    // A script only makes sense for the headless driver, so giving one asks for it.
    if (scriptGiven) o.headless = true;
    return out;
}

// Starts at 1 to skip the program name. The views point into argv, but the options copy their
// text, so the result does not depend on it.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

std::string usageText() {
    std::string text =
        "usage: lookabout [options]\n"
        "       lookabout --headless [--script FILE|-] [options]\n"
        "\n"
        "options:\n";
    for (const auto& o : kOptions) {
        std::string left = std::string("  ") + o.name;
        if (o.argument) left += std::string(" ") + o.argument;
        // Pads to a column of 24: "  --size WxH" is 12 characters and gets 12 spaces. A longer
        // left part gets two spaces instead, as resizing it to 24 would cut it off.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        text += left + o.help + "\n";
    }
    text +=
        "\n"
        "The headless driver reads one command a line and answers each with one JSON line;\n"
        "the manual page lists the commands: man lookabout\n";
    return text;
}

std::string versionText() {
    return std::string("lookabout ") + LOOKABOUT_VERSION + "\n";
}

}  // namespace lookabout
