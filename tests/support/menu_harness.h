// The two menu scenes booted in the headless harness with their services: an in-memory store,
// a small data folder with a level file per level, the game's string table, a recording URL
// opener and the recording audio backend.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "menus/external_links.h"
#include "platform/system/url_opener.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/text/localization.h"

namespace lb {
class AudioSystem;
class HeadlessAudio;
class GameObject;
}  // namespace lb

namespace lb::test {

// Addresses for tests: every link set, so every button shows.
ExternalLinks testLinks();

// The data folder this build generated, when it has one (pictures, level names, strings).
std::filesystem::path generatedPack();

// The data folder shared by every menu test: levels\<N>\coordinates for all 315 levels (line 0
// the name term "level_name_<N>"), a few previews and flags. Made once per test run.
const std::filesystem::path& menuDataFolder();

class MenuHarness {
public:
    // `store` carries a store over from an earlier run; a fresh one when empty. `pack` is a
    // generated data folder to play on (its pictures and texts) instead of the small one.
    explicit MenuHarness(ExternalLinks links = testLinks(), lb::HeadlessApp::Options options = {},
                         std::shared_ptr<lb::Preferences> store = nullptr,
                         const std::filesystem::path& pack = {});
    ~MenuHarness();
    MenuHarness(const MenuHarness&) = delete;
    MenuHarness& operator=(const MenuHarness&) = delete;

    // Boots a scene and runs `frames` frames (the scene's start steps run in the first).
    void boot(std::string_view scene, int frames = 1);
    // Runs frames until the scene so named is the active one, at most `limit` frames.
    bool runUntilScene(std::string_view scene, int limit = 600);
    std::string activeScene() const;
    // Frames until the level list is complete (the scroll view shows).
    void finishList();

    lb::GameObject* find(std::string_view name) const { return app->find(name); }
    template <class T>
    T* component(std::string_view name) const;

    // Survives the harness: a second harness on the same store is the next run of the game.
    std::shared_ptr<lb::Preferences> prefs;
    lb::Resources resources;
    lb::Localization localization;
    lb::RecordingUrlOpener urls;
    std::unique_ptr<lb::HeadlessApp> app;
    lb::HeadlessAudio* audio = nullptr;

private:
    std::unique_ptr<lb::AudioSystem> m_audioSystem;
};

template <class T>
T* MenuHarness::component(std::string_view name) const {
    lb::GameObject* o = app->find(name);
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace lb::test
