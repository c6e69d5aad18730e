// The mixer while there is or may be a device; the silent recorder once there turned out none.
#include "platform/backend/sdl/sdl_audio.h"

#include "platform/backend/headless/headless_audio.h"
#include "platform/backend/sdl/mixer_audio.h"

namespace lb {

// Sends the game's audio calls to whichever backend playing() picks: the mixer while its device is
// open or still unknown, the silent recorder once there is none. The change happens inside the
// first call that learns of the missing device, and waiting playbacks move over then. Most calls
// don't wait for that answer; name(), the channel counts and some starts do.
std::unique_ptr<AudioBackend> SdlAudio::open() {
    std::promise<void> now;
    now.set_value();
    return openWhen(now.get_future().share());
}

std::unique_ptr<AudioBackend> SdlAudio::openWhen(std::shared_future<void> go) {
    return std::unique_ptr<AudioBackend>(
        new SdlAudio(std::make_unique<MixerAudio>(MixerAudio::openDevice(std::move(go)))));
}

std::unique_ptr<SdlAudio> SdlAudio::openWhenAsked() {
    return std::unique_ptr<SdlAudio>(new SdlAudio(std::make_unique<MixerAudio>()));
}

void SdlAudio::openDevice() {
    // Without this check a second call would launch another opening, whose result the mixer's
    // open() would ignore.
    if (m_mixer->asked()) return;
    std::promise<void> now;
    now.set_value();
    m_mixer->open(MixerAudio::openDevice(now.get_future().share()));
}

bool SdlAudio::deviceAsked() const {
    return m_mixer->asked();
}

SdlAudio::SdlAudio(std::unique_ptr<MixerAudio> mixer) : m_mixer(std::move(mixer)) {}

SdlAudio::~SdlAudio() = default;

AudioBackend& SdlAudio::playing(bool wait) const {
    // The switch goes one way: once the recorder exists, the mixer is no longer asked about its
    // device here.
    if (m_silent) return *m_silent;
    if (!m_mixer->known(wait) || m_mixer->hasDevice()) return *m_mixer;
    // The recorder keeps time instead, so the game goes on as it would with sound; playbacks
    // asked for meanwhile go on there under the ids their sources hold.
    m_silent = std::make_unique<HeadlessAudio>();
    for (const MixerAudio::Waiting& w : m_mixer->takeWaiting())
        m_silent->carryOn(w.id, w.request, w.paused);
    return *m_silent;
}

std::string_view SdlAudio::name() const {
    return playing(true).name();
}

std::unique_ptr<ClipData> SdlAudio::decode(const std::string& file, std::string& error) {
    return playing(false).decode(file, error);
}

VoiceId SdlAudio::start(const VoiceStart& request) {
    // Checked first, so startNeedsDevice() is not handed a request without a clip; 0 also marks
    // "no voice" in the mixer's tables.
    if (!request.clip) return 0;
    // A track still being decoded or streamed passes false here and returns without waiting for
    // the device.
    return playing(m_mixer->startNeedsDevice(request)).start(request);
}

void SdlAudio::stop(VoiceId voice) {
    playing(false).stop(voice);
}

void SdlAudio::pause(VoiceId voice) {
    playing(false).pause(voice);
}

void SdlAudio::resume(VoiceId voice) {
    playing(false).resume(voice);
}

void SdlAudio::setVolume(VoiceId voice, float volume) {
    playing(false).setVolume(voice, volume);
}

bool SdlAudio::active(VoiceId voice) const {
    return playing(false).active(voice);
}

void SdlAudio::update(float realDelta, bool suspended) {
    playing(false).update(realDelta, suspended);
}

int SdlAudio::channelCount() const {
    // playing() returns one of two objects, so comparing addresses tells whether the mixer is in
    // use.
    return &playing(true) == m_mixer.get() ? m_mixer->channelCount() : 0;
}

int SdlAudio::soundingChannels() const {
    return &playing(true) == m_mixer.get() ? m_mixer->soundingChannels() : 0;
}

}  // namespace lb
