// Particle emission, ageing and drawing; restarts reach the effects on child objects.
#include "platform/ui/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace lb {

namespace {
// A soft round dot for effects without a sprite.
const TexturePtr& dotTexture() {
    // Built on the first call and shared by every effect without a sprite.
    static const TexturePtr dot = [] {
        const int n = 32;
        auto t = std::make_shared<Texture>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Distance is 0 at the centre and over 1 in the corners, where the clamp leaves
                // them transparent. Squaring softens the edge: halfway out, alpha is 0.25.
                const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                t->setPixel(x, y, {1, 1, 1, a * a});
            }
        t->apply();
        return t;
    }();
    return dot;
}
}  // namespace

template <class F>
void ParticleSystem::forEachEffect(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>(true)) f(*p);
}

float ParticleSystem::random01() {
    // xorshift32: cheap, and the same effect repeats the same way
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return static_cast<float>(m_rng >> 8) / static_cast<float>(1u << 24);
}

// An effect already playing is left alone, and one that ran to its end is rewound. The burst
// belongs to time 0 only, so an effect stopped at 2 of 5 seconds carries on from there without a
// second burst.
void ParticleSystem::play(bool withChildren) {
    forEachEffect(withChildren, [](ParticleSystem& p) {
        if (p.m_playing) return;
        if (!p.looping && p.m_time >= p.duration) p.m_time = 0.0f;
        p.m_playing = true;
        if (p.m_time == 0.0f)
            for (int i = 0; i < p.burstCount; ++i) p.emit();
    });
}

void ParticleSystem::stop(bool withChildren) {
    // Only emission ends here; living particles keep moving and ageing in advance() until their
    // lifetime is over.
    forEachEffect(withChildren, [](ParticleSystem& p) { p.m_playing = false; });
}

void ParticleSystem::clear(bool withChildren) {
    forEachEffect(withChildren, [](ParticleSystem& p) { p.m_particles.clear(); });
}

void ParticleSystem::simulate(float t, bool withChildren, bool restart) {
    forEachEffect(withChildren, [t, restart](ParticleSystem& p) {
        if (restart) {
            p.m_particles.clear();
            p.m_time = 0.0f;
            p.m_emitCarry = 0.0f;
            // The seed comes from the handle slot, so a restart repeats the same sequence while
            // effects in other slots get different ones.
            p.m_rng = 0x2545F491u ^ (p.handleSlot() * 2654435761u);
            // Xorshift can never leave a state of 0; every later number would be 0 too.
            if (p.m_rng == 0) p.m_rng = 1;
        }
        // Simulating runs the effect forward and leaves it paused until played.
        p.m_playing = true;
        // advance() emits only while m_playing is set, hence the switch on before it and off
        // after. With t at 0 nothing runs and the time stays 0, so a following play() still gives
        // the burst.
        if (t > 0.0f) p.advance(t);
        p.m_playing = false;
    });
}

void ParticleSystem::start() {
    m_rng = 0x2545F491u ^ (handleSlot() * 2654435761u);
    if (m_rng == 0) m_rng = 1;
    if (playOnAwake && !m_started) {
        m_started = true;
        // Children are left out because each effect follows its own playOnAwake in its own start.
        play(false);
    }
}

void ParticleSystem::update() {
    advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::emit() {
    // At the limit the particle is dropped, not postponed: advance() has already taken it off the
    // carry.
    if (static_cast<int>(m_particles.size()) >= maxParticles) return;
    Particle p;
    // Braces evaluate left to right, so x takes the first random number and y the second. Adding
    // or reordering draws in this method changes the pattern of every effect.
    p.position = {(random01() - 0.5f) * shapeSize.x, (random01() - 0.5f) * shapeSize.y};
    const float angle = random01() * 6.2831853f;
    // Speed varies from half to one and a half times startSpeed, 20 to 60 for the default 40;
    // lifetime below varies from 0.7 to 1.3 times its setting.
    const float speed = startSpeed * (0.5f + random01());
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.age = 0.0f;
    p.lifetime = startLifetime * (0.7f + 0.6f * random01());
    p.size = startSize * (1.0f - sizeVariation * random01());
    p.spin = 0.0f;
    p.color = m_startColor;
    m_particles.push_back(p);
}

void ParticleSystem::advance(float dt) {
    if (dt <= 0.0f) return;
    // Living particles move before new ones are emitted, so a new particle keeps age 0 and its
    // starting place until the next step.
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!m_playing) return;
    m_time += dt;
    // The fraction of a particle is carried between frames. At 20 per second and steps of 0.016 s
    // each adds 0.32, so the fourth reaches 1.28, emits one and keeps 0.28.
    m_emitCarry += emissionRate * dt;
    while (m_emitCarry >= 1.0f) {
        m_emitCarry -= 1.0f;
        emit();
    }
    if (m_time >= duration) {
        if (looping) {
            // The remainder keeps the overshoot, so 5.02 s of a 5 s loop goes on at 0.02. The
            // lower bound avoids a remainder by zero, which would make the time NaN.
            m_time = std::fmod(m_time, std::max(duration, 1e-3f));
        } else {
            // Resting exactly at duration is how play() recognises a finished run and rewinds it.
            m_time = duration;
            m_playing = false;
        }
    }
}

void ParticleSystem::draw(DrawList& list, const DrawState& state) {
    const TexturePtr& tex = sprite ? sprite.texture() : dotTexture();
    Rect uv{0, 0, 1, 1};
    if (sprite) {
        const Rect px = sprite.pixelRect();
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        uv = {px.x / tw, px.y / th, px.w / tw, px.h / th};
    }
    for (const Particle& p : m_particles) {
        const float f = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
        // Quick fade in, slow fade out: a twinkle rather than a pop.
        const float fade = std::min(1.0f, f * 6.0f) * (1.0f - f);
        Color c = p.color;
        c.a *= fade * state.alpha;
        // This also skips particles of age 0, whose fade is still 0.
        if (c.a <= 0.0f) continue;
        // The quad shrinks about its centre to 60% of its size by the end, from 24 to 14.4 units.
        const float s = p.size * (0.6f + 0.4f * (1.0f - f));
        list.addRect(state, {p.position.x - s * 0.5f, p.position.y - s * 0.5f, s, s}, tex, uv, c);
    }
}

}  // namespace lb
