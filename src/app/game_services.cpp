// Making the services and choosing the language the game starts in.
#include "app/game_services.h"

#include "menus/ui_language.h"
#include "platform/backend/sdl/system_folders.h"
#include "platform/render/font_stack.h"
#include "session/made_levels.h"
#include "platform/system/device_language.h"
#include "platform/system/url_opener.h"
#include "platform/core/log.h"

namespace lookabout {

std::filesystem::path defaultPrefsPath() {
    const std::filesystem::path folder = lb::userDataFolder("lookabout");
    return folder.empty() ? folder : folder / "prefs.sqlite";
}

GameServices::GameServices(const Setup& setup) : m_resources(setup.dataDir) {
    const std::filesystem::path prefsPath =
        setup.prefsPath.empty() ? defaultPrefsPath() : setup.prefsPath;
    // A store that cannot be opened is logged by the store itself; play goes on in memory.
    if (prefsPath.empty() || !m_prefs.open(prefsPath))
        lb::log("preferences: playing without a stored file" +
                (prefsPath.empty() ? std::string() : " (" + prefsPath.string() + ")"));

    // Made levels live beside the store, in a folder of their own; a run without a place for
    // the store keeps none.
    made::Store::setFolder(prefsPath.empty() ? std::filesystem::path()
                                             : prefsPath.parent_path() / "made_levels");

    lb::FontStack::preferFontsIn(setup.dataDir.string());
    m_localization.loadFolder(setup.dataDir / "text");
    // The menus keep the player's pick under UiLanguage::kKey; --lang only sets this run's.
    const std::string code = startLanguage(setup.lang, m_prefs.getString(UiLanguage::kKey, ""),
                                           lb::deviceLanguageName());
    m_localization.setLanguage(code);

    if (setup.headless)
        m_urls = std::make_unique<lb::RecordingUrlOpener>();
    else
        m_urls = std::make_unique<lb::SystemUrlOpener>();
}

GameServices::~GameServices() {
    m_prefs.flush();
}

void GameServices::attach(lb::Engine& engine) {
    engine.setPreferences(&m_prefs);
    engine.setResources(&m_resources);
    engine.setLocalization(&m_localization);
    engine.setUrlOpener(m_urls.get());
    engine.addSubsystem(this);
}

std::string GameServices::startLanguage(const std::string& asked, const std::string& stored,
                                        const std::string& deviceName) {
    if (lb::Localization::languageIndex(asked) >= 0) return asked;
    if (lb::Localization::languageIndex(stored) >= 0) return stored;
    for (const lb::LanguageInfo& l : lb::Localization::languages())
        if (l.deviceName == deviceName) return l.code;
    return "en";
}

void GameServices::endFrame() {
    m_prefs.flush();
}

}  // namespace lookabout
