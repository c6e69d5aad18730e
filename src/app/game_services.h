// The services the game's components reach through the engine: stored settings, resources,
// texts, links and sound, made for a window or for a headless run.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/text/localization.h"

namespace lb {
class UrlOpener;
}

namespace lookabout {

// "prefs.sqlite" in the user's data folder for the game, made when missing
// ($XDG_DATA_HOME/lookabout/ on Linux); empty when there is none.
std::filesystem::path defaultPrefsPath();

class GameServices : public lb::Subsystem {
public:
    struct Setup {
        std::filesystem::path dataDir;
        std::filesystem::path prefsPath;  // empty: defaultPrefsPath()
        std::string lang;                 // empty: the player's last pick, else the device's
        bool headless = false;            // record links instead of opening them
    };

    explicit GameServices(const Setup& setup);
    ~GameServices() override;
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // Hands the services to the engine and joins its frame (the store flushes at the end of
    // every frame). The services must outlive the engine: the components it destroys last may
    // still write settings on their way out.
    void attach(lb::Engine& engine);

    lb::Preferences& preferences() { return m_prefs; }
    lb::Resources& resources() { return m_resources; }
    lb::Localization& localization() { return m_localization; }
    lb::UrlOpener& urlOpener() { return *m_urls; }

    // The language to start in: the one asked for, else the stored choice, else the device's
    // when it is one of the ten, else English.
    static std::string startLanguage(const std::string& asked, const std::string& stored,
                                     const std::string& deviceName);

    void endFrame() override;

private:
    lb::Preferences m_prefs;
    lb::Resources m_resources;
    lb::Localization m_localization;
    std::unique_ptr<lb::UrlOpener> m_urls;
};

}  // namespace lookabout
