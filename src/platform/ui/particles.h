// A small particle effect: sprites or coloured quads emitted around an object, fading out
// over their lifetime. Effects on child objects restart and play with their parent.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderable.h"
#include "platform/ui/sprite.h"

namespace lb {

class ParticleSystem : public Renderable {
public:
    // Applies to particles emitted from now on.
    Color startColor() const { return m_startColor; }
    void setStartColor(Color c) { m_startColor = c; }
    Sprite sprite;            // empty: a soft round dot
    float startSize = 24.0f;  // local units
    float sizeVariation = 0.5f;
    float startLifetime = 1.2f;
    float startSpeed = 40.0f;    // local units per second
    float emissionRate = 20.0f;  // particles per second
    int burstCount = 0;          // emitted at once when a run starts
    int maxParticles = 200;
    Vec2 shapeSize{200.0f, 60.0f};  // emission rectangle around the object
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float gravity = 0.0f;  // local units per second squared, downwards
    bool useUnscaledTime = false;

    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    void clear(bool withChildren = true);
    // Advances the effect by `t` seconds; `restart` clears it and starts from time 0 first.
    // simulate(0, true, true) resets this effect and its children to their beginning.
    void simulate(float t, bool withChildren = true, bool restart = true);
    bool isPlaying() const { return m_playing; }
    float time() const { return m_time; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }

    void draw(DrawList& list, const DrawState& state) override;
    const char* typeName() const override { return "ParticleSystem"; }

protected:
    void start() override;
    void update() override;

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age;
        float lifetime;
        float size;
        float spin;
        Color color;
    };
    template <class F>
    void forEachEffect(bool withChildren, F&& f);
    void advance(float dt);
    void emit();
    float random01();

    Color m_startColor{1.0f, 0.95f, 0.6f, 1.0f};
    std::vector<Particle> m_particles;
    bool m_playing = false;
    bool m_started = false;
    float m_time = 0.0f;
    float m_emitCarry = 0.0f;
    uint32_t m_rng = 0x2545F491u;
};

}  // namespace lb
