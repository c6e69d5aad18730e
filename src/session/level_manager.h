// Level_Manager: the state that outlives every scene (current level, last music track, the
// other-apps request, the screen factor) and the registry of the 315 levels.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/storage/resources.h"

class Level_Manager : public lb::Component {
public:
    static bool showOurApps;
    static float degreeScreenResolution;

    // The level's name in the current language, from line 0 of its level file; read anew on
    // every call.
    static std::string getLevelName(int i);
    // Choosing a pack level leaves any made level.
    static void setIndex(int index) {
        Level_Manager::index = index;
        madeLevel.clear();
    }
    // The made level to play instead of a pack level (its id); empty for a pack level.
    static void setMadeLevel(const std::string& id) { madeLevel = id; }
    static const std::string& getMadeLevel() { return madeLevel; }
    static bool playingMadeLevel() { return !madeLevel.empty(); }
    // The key of the current level's best time: the pack's for a pack level, the made
    // level's own otherwise, so the two never share a key.
    static std::string scoreKey();
    // The current level's name: a pack level's from its file, a made level's own title.
    static std::string currentLevelName();
    static int getIndex() { return index; }
    static void setLastMusic(int index) { lastMusic = index; }
    static int getLastMusic() { return lastMusic; }
    static bool hasNextLevel() { return index + 1 <= getCountLevels(); }
    // Whether level n's folder can be read now; when not, its fetch starts before anything
    // else (the browser streams levels; natively every level is there). The player waits.
    static lb::Resources::Availability requestLevel(int n, bool retry = false);
    // The same for a level the player may go to next: fetched ahead, among the previews.
    static lb::Resources::Availability requestLevelAhead(int n);
    // The same for level n's preview picture alone, which the list shows: fetched ahead, a few
    // at a time, the lowest `rank` (the nearest to the view) first.
    static lb::Resources::Availability requestPreview(int n, int rank = 0);
    // Enters the next level at once, or after the last one shows the game-completed panel.
    static void loadNextLevel(lb::Ref<lb::GameObject> background_game_completed);
    // Whole seconds as "MM:SS" (minutes keep growing past 99); -1 gives "--:--".
    static std::string convertTime(int time);
    static float getTimer() { return 200000.0f; }
    // The stars (0 to 3) a time earns, given as it is stored: whole seconds plus one. The win
    // panel rates its win by the same number it stores and the list reads back, so the two never
    // disagree; in single precision the bounds fall on whole values (74000, 110000 and 156000
    // are still inside their band).
    static int getStars(int storedTime);
    // Marks the level after the current one as reached (also "316" after the last level).
    static void unlockNextLevel();
    // The revision of pack level n as the pack's text/revisions.txt gives it (1 when it is
    // not listed), and the store key of its best time for that revision.
    static int getLevelRevision(int n);
    static std::string scoreKey(int n);
    static int getCountLevels() { return levels_count; }

    // Puts every static field back to the value a new run of the game starts with.
    static void resetRunState();

    const char* typeName() const override { return "Level_Manager"; }

protected:
    void awake() override;

private:
    static int index;
    static int lastMusic;
    static std::string madeLevel;
    static constexpr int levels_count = 315;
};
