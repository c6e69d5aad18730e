// A running engine with the recording audio backend, the game's sound files as short tones in a
// data folder, and a preferences store in memory for the music and sound switches.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/core/engine.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "support/sound_files.h"
#include "support/temp_folder.h"

namespace lb::test {

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture();

    void store(const std::string& key, int value) { preferences.setInt(key, value); }
    void step(int frames = 1);

    TempFolder folder;
    lb::Resources resources;
    lb::Preferences preferences;  // in memory
    lb::Engine engine;
    lb::HeadlessAudio* recorder = nullptr;
    std::unique_ptr<lb::AudioSystem> audio;
};

}  // namespace lb::test
