// The level's music and sound effects: the track drawn for each level and effects by name.
#pragma once

#include <string>
#include <string_view>

namespace lb {
class AudioSource;
}

class LevelAudio {
public:
    // A track from 1 to 4, drawn until it differs from `lastMusic` (0 before the first level).
    static int drawTrack(int lastMusic);
    // "sounds/music" followed by the track number.
    static std::string trackPath(int track);
    // Draws the level's track, never the last level's, and remembers it in Level_Manager also
    // when music is off, so the next level avoids it either way. With music on it plays on
    // `musicSource` from its start.
    static void playMusic(lb::AudioSource* musicSource);
    // Plays "sounds/<name>" once on `source` at `volume` times the source's own volume, when
    // sounds are on. Effects overlap rather than cut each other off.
    static void playEffect(lb::AudioSource* source, std::string_view name, float volume);
};
