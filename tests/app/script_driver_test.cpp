// The headless driver on a tiny scene: each command's answer, faults that leave it running,
// `exit` and the end of input, and the reading commands that drain what they report.
#include "app/script_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/json_writer.h"
#include "platform/system/url_opener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "support/sound_files.h"
#include "support/temp_folder.h"

using lookabout::ScriptDriver;

namespace {

// Feeds script lines to a driver over a headless app with a tiny scene, and checks the JSON
// answers as exact text or by parts. The fixture first attaches preferences, resources and a link
// recorder to the engine and then loads the scene, so a test begins at frame 0 with one button and
// one hidden panel. Within a test the frame count, the log and the recorded links and sounds carry
// over from command to command, so the order of the calls matters. The last test needs no fixture:
// it compares the README's command table with the driver's own list of names.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is static and shared by the whole process, so lines left by an earlier test are
        // cleared before they can show up in an answer of this one.
        lb::Log::setEcho(false);
        lb::Log::clear();
        app.registerScene("tiny", [](lb::Scene&) {
            lb::Canvas* canvas = lb::ui::makeCanvas("canvas");
            lb::GameObject* root = &canvas->gameObject();
            // At offset 0, 0 the button's centre is at 960, 540, the point the tap and locate
            // tests expect. It is made before the panel, which gives it sibling index 0 and the
            // panel 1.
            lb::Button* play = lb::ui::makeButton(root, "btn_play", "Play", {300, 100}, {0, 0});
            play->onClick.add([] { lb::log("play pressed"); });
            lb::GameObject* panel = lb::createObject("panel", root);
            lb::ui::makeText(panel, "panel_text", "Paused", {400, 80});
            panel->setActive(false);
        });
        app.registerScene("other", [](lb::Scene&) { lb::createObject("other_root"); });
        lb::test::writeToneWav(folder / "sounds" / "win.wav", {0.1f});
        app.engine().setResources(&resources);
        app.engine().setPreferences(&prefs);
        app.engine().setUrlOpener(&urls);
        app.loadScene("tiny");
    }
    // For lines that must be answered. A missing answer fails the test but yields an empty text,
    // so the checks after it still run.
    std::string run(std::string_view line) {
        auto answer = driver.execute(line);
        EXPECT_TRUE(answer) << line;
        return answer.value_or("");
    }
    static bool has(const std::string& text, std::string_view part) {
        return text.find(part) != std::string::npos;
    }

    // The services outlive the engine, as in the game.
    lb::test::TempFolder folder;
    lb::Resources resources{folder.path()};
    lb::Preferences prefs;  // in memory
    lb::RecordingUrlOpener urls;
    // Members are destroyed in reverse order of declaration: the driver, the audio, the app, then
    // the services. The engine holds plain pointers to the services, so moving one below the app
    // would leave a pointer to a dead object during teardown.
    lb::HeadlessApp app;
    // Sound lives inside the engine's lifetime, as in the game.
    lb::AudioSystem audio{app.engine(), std::make_unique<lb::HeadlessAudio>()};
    ScriptDriver driver{app};
};

}  // namespace

TEST_F(DriverTest, AnswersEachCommandWithOneJsonObject) {
    struct Case {
        const char* line;
        const char* expected;  // exact answer, or a part of it when `exact` is false
        bool exact;
    };
    // The rows run in order on one driver and build on each other. Three frames at 1/60 give time
    // 0.05, `frames 0` leaves the count at 3, and one frame at dt 0.5 brings the time to 0.55.
    // Times are matched by their beginning, so float tails do not matter. `find panel` is empty
    // because the panel is inactive.
    const Case cases[] = {
        {"scene", R"({"scene":"tiny"})", true},
        {"frames 3", R"({"ok":true,"frame":3,"time":0.05)", false},
        {"frames 0", R"({"ok":true,"frame":3,)", false},
        {"dt 0.5", R"({"ok":true,"dt":0.5})", true},
        {"frames 1", R"("frame":4,"time":0.55)", false},
        {"find btn", R"({"objects":["btn_play"]})", true},
        {"find panel", R"({"objects":[]})", true},
        {"tap-at 960 540", R"({"ok":true})", true},
        {"drag 100 500 900 500 5", R"({"ok":true})", true},
        {"back", R"({"ok":true})", true},
        {"quit-requested", R"({"quitRequested":false})", true},
        {"scene other", R"({"ok":true,"scene":"other"})", true},
        {"find", R"({"objects":["other_root"]})", true},
        {"exit", R"({"ok":true})", true},
    };
    for (const auto& c : cases) {
        const std::string answer = run(c.line);
        if (c.exact)
            EXPECT_EQ(answer, c.expected) << c.line;
        else
            EXPECT_TRUE(has(answer, c.expected)) << c.line << " -> " << answer;
        // One answer is one line of output, so a line feed inside it would break the pairing of
        // answers with commands.
        EXPECT_EQ(answer.find('\n'), std::string::npos) << c.line;
    }
    EXPECT_TRUE(driver.exitRequested());
}

TEST_F(DriverTest, StateDescribesAnObjectActiveOrNot) {
    // The button object itself has only an Image and a Button, so its own text is null although it
    // was made with a caption.
    const std::string button = run("state btn_play");
    for (const char* part :
         {R"("name":"btn_play")", R"("activeSelf":true)", R"("activeInHierarchy":true)",
          R"("childCount":1)", R"("siblingIndex":0)", R"("localScale":[1.0,1.0,1.0])",
          R"("rectSize":[300.0,100.0])", R"("text":null)", R"("interactable":true)",
          R"("components":["Image","Button"])"})
        EXPECT_TRUE(has(button, part)) << part << " in " << button;
    EXPECT_TRUE(has(button, R"("alpha":1.0)")) << button;

    // Unlike `find`, `state` reaches inactive objects. The text is active itself but sits under
    // the inactive panel, so the two active flags differ.
    const std::string text = run("state panel_text");
    for (const char* part : {R"("activeSelf":true)", R"("activeInHierarchy":false)",
                             R"("text":"Paused")", R"("interactable":null)"})
        EXPECT_TRUE(has(text, part)) << part << " in " << text;
    EXPECT_TRUE(has(run("state panel"), R"("activeSelf":false,"activeInHierarchy":false,)"));
    EXPECT_TRUE(has(run("state panel"), R"("siblingIndex":1)"));
}

TEST_F(DriverTest, FaultsAnswerAnErrorAndTheDriverGoesOn) {
    // The lines cover unknown commands, missing and surplus words, numbers that do not parse or
    // are out of range, and unknown objects. `state` describes panel_text, but `tap` and `locate`
    // refuse it under its hidden panel. A drag over 1 frame is refused where one over 5 is
    // accepted, and command names are case-sensitive.
    const char* bad[] = {
        "bogus",
        "frames",
        "frames -1",
        "frames 2x",
        "frames 1 2",
        "frames 99999999",
        "dt",
        "dt -0.1",
        "dt fast",
        "scene nowhere",
        "tap",
        "tap nothing_here",
        "tap panel_text",
        "locate",
        "locate ghost",
        "locate panel_text",
        "tap-at 1",
        "tap-at x 2",
        "drag 1 2 3 4",
        "drag 1 2 3 4 1",
        "drag 1 2 a 4 5",
        "pinch 1 2 3",
        "pinch 1 2 0 5",
        "pinch 1 2 2 1",
        "pinch a 2 2 5",
        "wheel 1 2",
        "wheel 1 x 2",
        "key",
        "key shift",
        "back now",
        "state",
        "state ghost",
        "log all",
        "prefs everything",
        "exit now",
        "screenshot",
        "FRAMES 1",
    };
    for (const char* line : bad) {
        const std::string answer = run(line);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with check.
        EXPECT_EQ(answer.rfind(R"({"error":")", 0), 0u) << line << " -> " << answer;
    }
    EXPECT_FALSE(driver.exitRequested());
    // Frame 1 at 1/60 of a second shows that no refused line ran a frame or changed the step.
    EXPECT_EQ(run("frames 1"), R"({"ok":true,"frame":1,"time":0.01666666753590107})");
}

TEST_F(DriverTest, BlankLinesAndCommentsGetNoAnswer) {
    // These call the driver directly because the helper above demands an answer. Here the result
    // is an empty optional, not an error object.
    EXPECT_FALSE(driver.execute(""));
    EXPECT_FALSE(driver.execute("  # waiting for the fade"));
    EXPECT_FALSE(driver.execute("\r"));
}

TEST_F(DriverTest, RunAnswersLineByLineAndStopsAtExit) {
    // The unknown command is answered with an error and the loop goes on. The blank line and the
    // note print nothing.
    std::istringstream in("scene\n\n# note\nnope\nexit\nframes 5\n");
    std::ostringstream out;
    EXPECT_EQ(driver.run(in, out), 0);
    EXPECT_EQ(out.str(),
              "{\"scene\":\"tiny\"}\n{\"error\":\"unknown command 'nope'\"}\n"
              "{\"ok\":true}\n");
    EXPECT_EQ(app.engine().clock().frameCount, 0u);  // nothing after exit ran
}

TEST_F(DriverTest, EndOfInputEndsTheRunWithStatusZero) {
    std::istringstream in("frames 2\r\nscene");  // CRLF and no final newline
    std::ostringstream out;
    EXPECT_EQ(driver.run(in, out), 0);
    EXPECT_EQ(out.str(),
              "{\"ok\":true,\"frame\":2,\"time\":0.03333333507180214}\n"
              "{\"scene\":\"tiny\"}\n");
    // Both ways of ending return 0, so this flag is what tells the end of input from an `exit`.
    EXPECT_FALSE(driver.exitRequested());
}

TEST_F(DriverTest, LogHandsOutEachLineOnce) {
    lb::log("first \"quoted\" line");
    lb::log("zweite Zeile: Größe");
    EXPECT_EQ(run("log"), R"({"log":["first \"quoted\" line","zweite Zeile: Größe"]})");
    EXPECT_EQ(run("log"), R"({"log":[]})");
}

TEST_F(DriverTest, PrefsShowsTheWholeStoreWithItsTypes) {
    EXPECT_EQ(run("prefs"), R"({"prefs":{}})");
    // The keys go in out of order and come back sorted by name. The float is answered as -1.0 and
    // the integer as 0, so the type can be read from the answer.
    prefs.setInt("enable_music", 0);
    prefs.setFloat("canvasScale", -1.0f);
    prefs.setString("language", "zh-CHS");
    run("frames 1");  // the frame's end flushes; the store reads the same either way
    EXPECT_EQ(run("prefs"),
              R"({"prefs":{"canvasScale":-1.0,"enable_music":0,"language":"zh-CHS"}})");
}

TEST_F(DriverTest, UrlsHandsOutEachOpenedLinkOnce) {
    EXPECT_EQ(run("urls"), R"({"urls":[]})");
    urls.open("https://example.com/apps?id=lookabout&lang=de");
    urls.open("not a link");  // refused, so never opened
    EXPECT_EQ(run("urls"), R"({"urls":["https://example.com/apps?id=lookabout&lang=de"]})");
    EXPECT_EQ(run("urls"), R"({"urls":[]})");
}

TEST_F(DriverTest, SoundsHandsOutEachStartOnce) {
    EXPECT_EQ(run("sounds"), R"({"sounds":[]})");
    // Two frames pass first, so the frame number in the answer is a real count and not a starting
    // zero.
    run("frames 2");
    lb::AudioSource* speaker = lb::createObject("speaker")->addComponent<lb::AudioSource>();
    speaker->setVolume(0.5f);
    speaker->setClip(audio.load("sounds/win"));
    speaker->play();
    // A one-shot's own volume is multiplied by the source's: 0.5 times 0.5 is reported as 0.25,
    // while the plain start reports 0.5.
    speaker->playOneShot(audio.load("sounds/win"), 0.5f);
    EXPECT_EQ(run("sounds"),
              R"({"sounds":[{"name":"sounds/win","volume":0.5,"source":"speaker","kind":"play",)"
              R"("frame":2},{"name":"sounds/win","volume":0.25,"source":"speaker",)"
              R"("kind":"one-shot","frame":2}]})");
    EXPECT_EQ(run("sounds"), R"({"sounds":[]})");
}

TEST_F(DriverTest, ReadingCommandsSayWhenTheirServiceIsMissing) {
    // The driver was constructed before the services were attached and they are taken away again
    // here, so it has to ask the engine for them at each command.
    app.engine().setPreferences(nullptr);
    app.engine().setUrlOpener(nullptr);
    app.engine().setAudio(nullptr);
    EXPECT_EQ(run("prefs"), R"({"error":"no preferences store"})");
    EXPECT_EQ(run("urls"), R"({"error":"links are not being recorded"})");
    EXPECT_EQ(run("sounds"), R"({"error":"sounds are not being recorded"})");
}

TEST_F(DriverTest, TapGoesThroughTheInputToTheButton) {
    // Locating tells where a tap would land without tapping or running a frame.
    EXPECT_EQ(run("locate btn_play"), R"({"at":[960.0,540.0]})");
    EXPECT_EQ(run("log"), R"({"log":[]})");
    EXPECT_EQ(app.engine().clock().frameCount, 0u);
    // The log is read right after the answer with no frames asked for in between, so the tap has
    // to run its press and release to the end before it answers.
    const std::string answer = run("tap btn_play");
    EXPECT_EQ(answer, R"({"ok":true,"at":[960.0,540.0]})");
    EXPECT_EQ(run("log"), R"({"log":["play pressed"]})");
    run("tap-at 960 540");
    run("tap-at 10 10");  // beside the button
    EXPECT_EQ(run("log"), R"({"log":["play pressed"]})");
    // Both ends lie inside the button, which is 300 wide around 960, so the press and the release
    // hit it and still no click may follow.
    run("drag 900 540 1000 540 5");  // a drag never clicks
    EXPECT_EQ(run("log"), R"({"log":[]})");
}

TEST_F(DriverTest, ScreenshotWritesAPicture) {
    // The space in the name shows that everything after the command is taken as the path.
    const auto file = folder / "shot one.png";
    EXPECT_EQ(run("screenshot " + file.string()),
              R"({"ok":true,"file":)" + lookabout::JsonWriter::quote(file.string()) + "}");
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    // Missing folders are not created for a picture; the write fails and the answer is an error.
    EXPECT_EQ(run("screenshot " + (folder / "no" / "such" / "dir.png").string())
                  .rfind(R"({"error":"could not write)", 0),
              0u);
}

namespace lookabout {
namespace {

// The README's command table is the driver's manual: a command added to the driver's table
// without its row there (or a row left behind when a command goes) is a fault of its own.
TEST(DriverManual, TheReadmeTableListsEveryCommandAndNoOther) {
    std::ifstream readme(std::string(LB_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme) << "README.md";
    std::set<std::string> documented;
    std::string line;
    bool inTable = false;
    while (std::getline(readme, line)) {
        // Only the table under this exact heading counts, so rewording the heading leaves the set
        // empty and fails the test.
        if (line.rfind("| command | does | answers |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        // The first line that does not start with a bar ends the table, so later tables in the
        // README are not read.
        if (line.rfind("|", 0) != 0) break;
        // "| `tap NAME` | ..." names the command `tap`; the separator row names none.
        const size_t open = line.find('`');
        // The search for the next bar starts after the leading one, so the backtick must stand in
        // the first cell. Code in the other columns names no command.
        if (open == std::string::npos || open > line.find('|', 1)) continue;
        // The name ends at a space or at the closing backtick, so a row for `tap NAME` gives `tap`
        // and one for `back` gives `back`.
        const size_t end = line.find_first_of(" `", open + 1);
        documented.insert(line.substr(open + 1, end - open - 1));
    }
    std::set<std::string> known;
    for (std::string_view name : ScriptDriver::commandNames()) known.emplace(name);
    // Comparing whole sets catches a missing row and a stale one alike, whatever the order of the
    // rows.
    EXPECT_EQ(documented, known);
}

}  // namespace
}  // namespace lookabout
