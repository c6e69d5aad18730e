// The headless driver's commands and their JSON answers.
#include "app/script_driver.h"

#include <istream>
#include <ostream>
#include <vector>

#include "app/json_writer.h"
#include "app/script_line.h"
#include "level/picture_camera.h"
#include "menus/make_level.h"
#include "platform/audio/audio_system.h"
#include "platform/backend/play_host.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/storage/preferences.h"
#include "platform/system/url_opener.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace lookabout {

namespace {


// Carries out text commands on a running game and answers each with one JSON object. A line goes
// from run() through execute() to dispatch(), which looks its command up in a table of member
// functions and calls the handler found. Handlers that act on the game send input, step frames or
// load scenes through the host; those that report read its scenes, settings and recorders. A fault
// becomes an object with an error entry, so a bad command does not end the run. The exit command
// sets a flag that stops the loop before another line is read.
std::string error(std::string_view message) {
    JsonWriter w;
    w.beginObject().field("error", message).endObject();
    return w.str();
}

// The fixed answer of commands that have nothing to report beyond having been carried out.
std::string ok() {
    return R"({"ok":true})";
}

void vec(JsonWriter& w, std::string_view key, lb::Vec3 v) {
    w.key(key).beginArray().value(v.x).value(v.y).value(v.z).endArray();
}

// Visits a parent before its children and filters nothing, so inactive objects come up too and a
// caller that wants active ones must test for that.
template <class Visit>
void walk(lb::GameObject& o, const Visit& visit) {
    visit(o);
    for (const auto& c : o.children()) walk(*c, visit);
}

// Covers all the loaded scenes, not just the active one, in the order the scene manager lists
// them.
template <class Visit>
void walkScenes(lb::Engine& engine, const Visit& visit) {
    for (lb::Scene* s : engine.scenes().loadedScenes())
        for (const auto& root : s->roots()) walk(*root, visit);
}

// The error answer when a command got another number of arguments than the `n` it takes.
// (Commands taking a name or a path read the rest of the line whole instead.)
std::optional<std::string> wrongArgumentCount(const ScriptLine& l, size_t n) {
    if (l.words.size() == n) return std::nullopt;
    return error(l.command + " takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments") +
                 ", got " + std::to_string(l.words.size()));
}

// Reads the first N words as numbers, or answers which one is not.
template <size_t N>
std::optional<std::string> floatArgs(const ScriptLine& l, float (&out)[N], const char* what) {
    // Indexes the words without checking how many there are, so wrongArgumentCount must have
    // passed first. N comes from the caller's array: a float p[4] reads four words. The first bad
    // word ends the reading, with the earlier slots already filled.
    for (size_t i = 0; i < N; ++i) {
        const auto v = parseFloatArg(l.words[i]);
        if (!v) return error(l.command + " needs " + what + ", got '" + l.words[i] + "'");
        out[i] = *v;
    }
    return std::nullopt;
}

// A gesture's frame count in word `at`: at least the two of its press and its release.
struct FramesArg {
    int frames = 0;
    std::string error;
    // An empty error text means the count is usable; otherwise the caller returns the text as its
    // answer.
    explicit operator bool() const { return error.empty(); }
};
// Reads word `at` unchecked, so the handler must have checked the number of words before calling.
FramesArg gestureFrames(const ScriptLine& l, size_t at) {
    const auto n = parseIntArg(l.words[at]);
    if (!n || *n < 2 || *n > ScriptDriver::kMaxFrames)
        return {0,
                error(l.command + " needs from 2 to " + std::to_string(ScriptDriver::kMaxFrames) +
                      " frames, got '" + l.words[at] + "'")};
    return {*n, {}};
}

}  // namespace

ScriptDriver::ScriptDriver(lb::PlayHost& app) : m_app(app) {}

std::optional<std::string> ScriptDriver::execute(std::string_view line) {
    const ScriptLine l = parseScriptLine(line);
    // A line without a command gets no answer at all, not even an empty one, and run() then writes
    // nothing for it.
    if (l.command.empty()) return std::nullopt;
    return dispatch(l);
}

// The flag is tested before the read, so lines after an exit stay in the stream, while the answer
// to exit itself is still written. Each answer is flushed at once so that a program at the other
// end of a pipe can wait for it before sending its next command. The result is 0 whatever the
// commands answered.
int ScriptDriver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!m_exit && std::getline(in, line)) {
        if (auto answer = execute(line)) out << *answer << '\n' << std::flush;
    }
    return 0;
}

// Built on the first call and shared after that. dispatch() and commandNames() both read this
// table, so one row here makes a handler reachable and lists its name.
const std::vector<ScriptDriver::Command>& ScriptDriver::commands() {
    static const std::vector<Command> kCommands = {
        {"frames", &ScriptDriver::frames},
        {"dt", &ScriptDriver::deltaTime},
        {"scene", &ScriptDriver::scene},
        {"tap", &ScriptDriver::tap},
        {"tap-at", &ScriptDriver::tapAt},
        {"locate", &ScriptDriver::locate},
        {"drag", &ScriptDriver::drag},
        {"pinch", &ScriptDriver::pinch},
        {"photo", &ScriptDriver::photo},
        {"type", &ScriptDriver::type},
        {"maker", &ScriptDriver::maker},
        {"wheel", &ScriptDriver::wheel},
        {"key", &ScriptDriver::key},
        {"back", &ScriptDriver::back},
        {"state", &ScriptDriver::state},
        {"find", &ScriptDriver::find},
        {"prefs", &ScriptDriver::prefs},
        {"log", &ScriptDriver::log},
        {"sounds", &ScriptDriver::sounds},
        {"urls", &ScriptDriver::urls},
        {"quit-requested", &ScriptDriver::quitRequested},
        {"screenshot", &ScriptDriver::screenshot},
        {"exit", &ScriptDriver::exit},
    };
    return kCommands;
}

// The views stay valid after the call because the table behind them is static.
std::vector<std::string_view> ScriptDriver::commandNames() {
    std::vector<std::string_view> names;
    for (const Command& c : commands()) names.emplace_back(c.name);
    return names;
}

// Names must match in full and in case; the argument checks are left to the handler.
std::string ScriptDriver::dispatch(const ScriptLine& l) {
    for (const auto& [name, handler] : commands())
        if (l.command == name) return (this->*handler)(l);
    return error("unknown command '" + l.command + "'");
}

std::string ScriptDriver::frames(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 1)) return *fault;
    const auto n = parseIntArg(l.words[0]);
    if (!n || *n < 0 || *n > kMaxFrames)
        return error("frames needs a count from 0 to " + std::to_string(kMaxFrames) + ", got '" +
                     l.words[0] + "'");
    // A count of 0 is allowed and steps nothing, which makes "frames 0" a way to read the clock.
    if (*n > 0) m_app.stepFrames(*n);
    const lb::ClockState& clock = m_app.engine().clock();
    JsonWriter w;
    w.beginObject().field("ok", true).field("frame", clock.frameCount).field("time", clock.time);
    w.endObject();
    return w.str();
}

std::string ScriptDriver::deltaTime(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 1)) return *fault;
    const auto dt = parseFloatArg(l.words[0]);
    if (!dt || *dt < 0.0f || *dt > 10.0f)
        return error("dt needs seconds from 0 to 10, got '" + l.words[0] + "'");
    m_app.setDeltaTime(*dt);
    JsonWriter w;
    w.beginObject().field("ok", true).field("dt", *dt).endObject();
    return w.str();
}

// With a name it loads that scene and then reports; without one it only reports. The ok entry
// appears just in the first case, and the scene is null when none is active.
std::string ScriptDriver::scene(const ScriptLine& l) {
    lb::SceneManager& scenes = m_app.engine().scenes();
    if (!l.rest.empty()) {
        // Asked before loading so that a mistyped name and a scene that failed to load give
        // different answers.
        if (!scenes.hasScene(l.rest)) return error("no scene named '" + l.rest + "'");
        if (!m_app.loadScene(l.rest)) return error("scene '" + l.rest + "' did not load");
    }
    JsonWriter w;
    w.beginObject();
    if (!l.rest.empty()) w.field("ok", true);
    w.key("scene");
    if (const lb::Scene* s = scenes.activeScene())
        w.value(s->name());
    else
        w.null();
    w.endObject();
    return w.str();
}

std::string ScriptDriver::tap(const ScriptLine& l) {
    if (l.rest.empty()) return error("tap needs an object name");
    lb::GameObject* o = m_app.find(l.rest);
    if (!o) return error("no active object named '" + l.rest + "'");
    // The centre is worked out before the tap, because the game's response may move the object or
    // destroy it. After the tap `o` should not be used.
    const lb::Vec2 at = m_app.screenCenter(*o);
    // The host looks the name up again for itself, so a failure here gives the same answer as the
    // lookup above.
    if (!m_app.tap(l.rest)) return error("no active object named '" + l.rest + "'");
    JsonWriter w;
    w.beginObject().field("ok", true).key("at").beginArray().value(at.x).value(at.y).endArray();
    w.endObject();
    return w.str();
}

std::string ScriptDriver::locate(const ScriptLine& l) {
    if (l.rest.empty()) return error("locate needs an object name");
    lb::GameObject* o = m_app.find(l.rest);
    if (!o) return error("no active object named '" + l.rest + "'");
    // The same point that tap would report for this object, but without pressing anything.
    const lb::Vec2 at = m_app.screenCenter(*o);
    JsonWriter w;
    w.beginObject().key("at").beginArray().value(at.x).value(at.y).endArray().endObject();
    return w.str();
}

std::string ScriptDriver::tapAt(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 2)) return *fault;
    const auto x = parseFloatArg(l.words[0]);
    const auto y = parseFloatArg(l.words[1]);
    // One message serves both coordinates, so it quotes the whole argument text and not a single
    // word.
    if (!x || !y) return error("tap-at needs two pixel coordinates, got '" + l.rest + "'");
    m_app.tapAt(*x, *y);
    return ok();
}

// Takes four coordinates and then a frame count. The number of words is checked first because both
// readers below index them directly.
std::string ScriptDriver::drag(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 5)) return *fault;
    float p[4];
    if (auto fault = floatArgs(l, p, "pixel coordinates")) return *fault;
    const auto n = gestureFrames(l, 4);
    if (!n) return n.error;
    m_app.drag(p[0], p[1], p[2], p[3], n.frames);
    return ok();
}

std::string ScriptDriver::pinch(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 4)) return *fault;
    float p[3];
    if (auto fault = floatArgs(l, p, "X Y SCALE FRAMES")) return *fault;
    // Spreading the fingers a hundred times apart or together is a typo, not a gesture.
    if (p[2] < 0.01f || p[2] > 100.0f)
        return error("pinch needs a scale from 0.01 to 100, got '" + l.words[2] + "'");
    // The frame count is the fourth word, after the centre and the scale that floatArgs has read.
    const auto n = gestureFrames(l, 3);
    if (!n) return n.error;
    m_app.pinch(p[0], p[1], p[2], n.frames);
    return ok();
}

// The maker's answer after a photo or typing: its stage, the message shown and the boxes.
std::string ScriptDriver::makerState() const {
    JsonWriter w;
    w.beginObject();
    lb::GameObject* frame = m_app.find("maker_frame");
    const Make_level* maker = frame ? frame->getComponent<Make_level>() : nullptr;
    // photo and type can also be sent while no maker is open, and then get a plain ok. The maker
    // command tests for the frame beforehand and answers with an error instead.
    if (!maker) {
        w.field("ok", true).endObject();
        return w.str();
    }
    // Indexed by the numeric value of the stage, so the order here must follow the enum's, and a
    // new stage needs a name in this list.
    static const char* const kStages[] = {"pick", "crop", "mark"};
    w.field("ok", true).field("stage", kStages[static_cast<int>(maker->stage())]);
    w.field("message", maker->messageKey()).field("selected", maker->selected());
    w.key("boxes").beginArray();
    // Boxes are listed in the maker's own order, and the array is empty when there are none.
    for (const made::Box& b : maker->madeBoxes()) {
        w.beginObject().field("x", b.x).field("y", b.y).field("w", b.w).field("h", b.h);
        w.field("name", b.name).endObject();
    }
    w.endArray().endObject();
    return w.str();
}

std::string ScriptDriver::photo(const ScriptLine& l) {
    if (l.rest.empty()) return error("photo needs a file's path");
    // As when the file is dropped on the window (the browser's picker ends the same way).
    lb::InputEvent e{};
    e.kind = lb::InputEvent::Kind::FileDrop;
    e.text = l.rest;
    m_app.input().push(e);
    // The event is only queued by the push. One frame is run so that the game can take it before
    // the maker's state is read for the answer.
    m_app.stepFrames(1);
    return makerState();
}

std::string ScriptDriver::maker(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 0)) return *fault;
    if (!m_app.find("maker_frame")) return error("the maker is not open");
    return makerState();
}

std::string ScriptDriver::type(const ScriptLine& l) {
    if (l.rest.empty()) return error("type needs the text to type");
    lb::InputEvent e{};
    e.kind = lb::InputEvent::Kind::Text;
    // The whole rest of the line goes in as a single text event, spaces between words included,
    // and not as one event a character.
    e.text = l.rest;
    m_app.input().push(e);
    m_app.stepFrames(1);
    return makerState();
}

std::string ScriptDriver::wheel(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 3)) return *fault;
    float p[3];
    if (auto fault = floatArgs(l, p, "X Y DELTA")) return *fault;
    // The third number is passed on as given, sign included; no range is checked here.
    m_app.scroll(p[0], p[1], p[2]);
    return ok();
}

std::string ScriptDriver::key(const ScriptLine& l) {
    // A sign and its spelled-out name lead to the same key. Plus and equals are separate entries,
    // so "=" does not stand for "+".
    static const std::pair<const char*, lb::Key> kKeys[] = {
        {"+", lb::Key::Plus},        {"plus", lb::Key::Plus}, {"=", lb::Key::Equals},
        {"equals", lb::Key::Equals}, {"-", lb::Key::Minus},   {"minus", lb::Key::Minus},
        {"backspace", lb::Key::Backspace}, {"return", lb::Key::Return},
    };
    // These two names are handled apart from the table because they go through pressBack(), just
    // as the back command does, and not through pressKey().
    if (l.rest == "back" || l.rest == "escape") {
        m_app.pressBack();
        return ok();
    }
    for (const auto& [name, k] : kKeys) {
        if (l.rest != name) continue;
        m_app.pressKey(k);
        return ok();
    }
    return error("key needs one of + plus = equals - minus backspace return back escape, got '" +
                 l.rest + "'");
}

std::string ScriptDriver::back(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 0)) return *fault;
    m_app.pressBack();
    return ok();
}

// Prefers the object the host finds, and otherwise falls back to the first one of that name in the
// walk. This lets state describe an inactive object, which tap and locate turn down.
lb::GameObject* ScriptDriver::findAny(std::string_view name) const {
    if (lb::GameObject* active = m_app.find(name)) return active;
    lb::GameObject* first = nullptr;
    walkScenes(m_app.engine(), [&](lb::GameObject& o) {
        // The walk cannot be stopped early, so the test on `first` keeps later objects of the same
        // name from replacing it.
        if (!first && o.name() == name) first = &o;
    });
    return first;
}

// Most entries are written for any object, with null where the component behind them is missing,
// so a reader can tell "has no text" from an empty text. The camera entries are the exception:
// they are left out unless the object has that component.
std::string ScriptDriver::state(const ScriptLine& l) {
    if (l.rest.empty()) return error("state needs an object name");
    lb::GameObject* o = findAny(l.rest);
    if (!o) return error("no object named '" + l.rest + "'");
    const lb::Transform& t = o->transform();
    JsonWriter w;
    w.beginObject().field("name", o->name());
    w.field("activeSelf", o->activeSelf()).field("activeInHierarchy", o->activeInHierarchy());
    w.field("childCount", o->childCount()).field("siblingIndex", o->siblingIndex());
    vec(w, "localPosition", t.localPosition());
    vec(w, "localScale", t.localScale());
    w.key("rectSize");
    // Only a rect transform has a size to give; for a plain one the entry is null and not a pair
    // of zeros.
    if (t.isRect()) {
        const lb::Vec2 size = t.rectSize();
        w.beginArray().value(size.x).value(size.y).endArray();
    } else {
        w.null();
    }
    w.key("text");
    if (const auto* text = o->getComponent<lb::Text>())
        w.value(text->text());
    else
        w.null();
    w.key("alpha");
    if (const auto* graphic = o->getComponent<lb::Graphic>())
        w.value(graphic->drawnAlpha());
    else
        w.null();
    w.key("interactable");
    if (const auto* control = o->getComponent<lb::Selectable>())
        w.value(control->interactable());
    else
        w.null();
    w.key("components").beginArray();
    for (const auto& c : o->components()) w.value(c->typeName());
    w.endArray();
    // The level's camera tells how far it is zoomed and where it looks.
    if (const auto* camera = o->getComponent<PictureCamera>()) {
        const lb::Vec2 centre = camera->viewCentre();
        w.field("zoom", camera->zoom()).field("targetZoom", camera->targetZoom());
        w.key("viewCentre").beginArray().value(centre.x).value(centre.y).endArray();
    }
    w.endObject();
    return w.str();
}

// Lists active objects by the start of their name: "level" matches "level_camera" but not
// "my_level". An empty argument matches every active object. Objects that share a name are each
// listed, and no match gives an empty array, not an error.
std::string ScriptDriver::find(const ScriptLine& l) {
    JsonWriter w;
    w.beginObject().key("objects").beginArray();
    walkScenes(m_app.engine(), [&](const lb::GameObject& o) {
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        if (o.activeInHierarchy() && o.name().rfind(l.rest, 0) == 0) w.value(o.name());
    });
    w.endArray().endObject();
    return w.str();
}

std::string ScriptDriver::prefs(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 0)) return *fault;
    const lb::Preferences* store = m_app.engine().preferences();
    if (!store) return error("no preferences store");
    JsonWriter w;
    w.beginObject().key("prefs").beginObject();
    for (const lb::Preferences::Entry& e : store->entries()) {
        w.key(e.key);
        // The visit calls value() with the type actually stored, so text comes out quoted and
        // numbers stay numbers.
        std::visit([&](const auto& v) { w.value(v); }, e.value);
    }
    w.endObject().endObject();
    return w.str();
}

std::string ScriptDriver::log(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 0)) return *fault;
    JsonWriter w;
    w.beginObject().key("log").beginArray();
    for (const std::string& line : lb::Log::drain()) w.value(line);
    w.endArray().endObject();
    return w.str();
}

std::string ScriptDriver::sounds(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 0)) return *fault;
    lb::AudioSystem* audio = m_app.engine().audio();
    // The cast gives null for any backend other than the headless one, and a game without audio
    // ends in the same null, so one error covers both.
    auto* recorder = audio ? dynamic_cast<lb::HeadlessAudio*>(&audio->backend()) : nullptr;
    if (!recorder) return error("sounds are not being recorded");
    JsonWriter w;
    w.beginObject().key("sounds").beginArray();
    for (const lb::AudioStart& s : recorder->takeStarts()) {
        // Each start is written as its own object, in the order the recorder hands them over, with
        // the frame it belongs to.
        w.beginObject().field("name", s.clip).field("volume", s.volume).field("source", s.source);
        w.field("kind", lb::voiceKindName(s.kind)).field("frame", s.frame).endObject();
    }
    w.endArray().endObject();
    return w.str();
}

std::string ScriptDriver::urls(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 0)) return *fault;
    // Casting a null opener gives null too, so a missing opener and one that does not record share
    // the error below.
    auto* recorder = dynamic_cast<lb::RecordingUrlOpener*>(m_app.engine().urlOpener());
    if (!recorder) return error("links are not being recorded");
    JsonWriter w;
    w.beginObject().key("urls").beginArray();
    for (const std::string& url : recorder->urls()) w.value(url);
    w.endArray().endObject();
    // Cleared after the loop has read the list, so each urls command reports just the links
    // recorded since the one before.
    recorder->clear();
    return w.str();
}

// Reports the request without acting on it: the driver goes on reading commands until exit or the
// end of its input.
std::string ScriptDriver::quitRequested(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 0)) return *fault;
    JsonWriter w;
    w.beginObject().field("quitRequested", m_app.engine().quitRequested()).endObject();
    return w.str();
}

std::string ScriptDriver::screenshot(const ScriptLine& l) {
    if (l.rest.empty()) return error("screenshot needs a file name");
    // The name is handed to the host as typed, and the answer repeats it only when the host
    // reports success.
    if (!m_app.screenshot(l.rest)) return error("could not write '" + l.rest + "'");
    JsonWriter w;
    w.beginObject().field("ok", true).field("file", l.rest).endObject();
    return w.str();
}

std::string ScriptDriver::exit(const ScriptLine& l) {
    if (auto fault = wrongArgumentCount(l, 0)) return *fault;
    // Sets the flag and returns normally, so run() still writes this answer and then leaves its
    // loop. execute() does not look at the flag, so a caller using it directly can go on sending
    // commands.
    m_exit = true;
    return ok();
}

}  // namespace lookabout
