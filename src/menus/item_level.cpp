// The level list entry's tap: store the level number first, then fade and load.
#include "menus/item_level.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "menus/select_level.h"
#include "session/level_manager.h"

void Item_level::setIndex(int32_t value) {
    index = value;
}

int32_t Item_level::getIndex() const {
    return index;
}

void Item_level::loadLevel() {
    fader = lb::find("GameManager")->getComponent<ScreenFader>();
    if (opensMaker || !madeLevel.empty()) {
        // A made level and the maker are kept on this device: nothing to fetch.
        if (!madeLevel.empty()) Level_Manager::setMadeLevel(madeLevel);
        fader->fadeState = FadeState::In;
        startRoutine(loadLocal_Cor(opensMaker ? "make_level" : "level"));
        return;
    }
    // The level scene reads the number when it starts; it is set before the fade so a second
    // tap during the fade simply picks the later entry.
    Level_Manager::setIndex(index);
    // Where levels are streamed, the folder comes during the fade (a failed one is tried again).
    Level_Manager::requestLevel(index, true);
    fader->fadeState = FadeState::In;
    startRoutine(loadLevel_Cor());
}

lb::Routine Item_level::loadLevel_Cor() {
    co_await lb::seconds(1.0f);
    const int level = index;
    while (Level_Manager::requestLevel(level) == lb::Resources::Availability::Fetching)
        co_await lb::nextFrame();
    if (Level_Manager::requestLevel(level) == lb::Resources::Availability::Failed) {
        // Offline or gone from the server: the player stays on the list and is told so. The
        // fade to black first settles (it would take back an earlier turn), then lifts.
        while (fader && fader->fadeState == FadeState::In) co_await lb::nextFrame();
        if (fader) fader->fadeState = FadeState::Out;
        if (lb::GameObject* manager = lb::find("GameManager"))
            if (auto* list = manager->getComponent<Select_level>()) list->showFetchFailed();
        co_return;
    }
    lb::loadScene("level");
}

lb::Routine Item_level::loadLocal_Cor(std::string scene) {
    co_await lb::seconds(1.0f);
    lb::loadScene(scene);
}

const lb::MethodTable& Item_level::methods() {
    static const lb::MethodTable table =
        lb::MethodTable::of<Item_level>({{"loadLevel", &Item_level::loadLevel}});
    return table;
}
