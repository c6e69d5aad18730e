// A running engine with the recording audio backend, the game's sound files as short tones, and
// stored music and sound switches the test sets.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/core/engine.h"
#include "support/sound_files.h"

namespace test_support {

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture();
    ~AudioFixture() override;

    // What the preferences hold for "enable_music" and "enable_sounds"; unset keys read 1.
    void store(const std::string& key, int value) { m_stored[key] = value; }
    void step(int frames = 1);

    TempFolder folder;
    lb::Engine engine;
    lb::HeadlessAudio* recorder = nullptr;
    std::unique_ptr<lb::AudioSystem> audio;

private:
    std::map<std::string, int, std::less<>> m_stored;
};

}  // namespace test_support
