/*
 * Simulates bursts of particles kept in one vector: Play appends to it, Update ages, moves and
 * removes them, and Stop empties it. Hits are gathered while the particles move and reported only
 * after the expired ones are erased, so a handler never changes the vector during the loop.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

namespace platform {

void ParticleEffect::OnCreate() {
    if (playOnAwake) Play();
}

// Appends to the particles still flying, so playing again adds a second burst and does not restart
// the first.
void ParticleEffect::Play() {
    isPlaying = true;
    ++playCount;
    glm::vec3 origin = transform().Position();
    float base = std::atan2(direction.y, direction.x);
    // Half the cone lies on each side of the direction: a spread of 90 gives angles within 45
    // degrees of it.
    float half = glm::radians(std::clamp(spread, 0.0f, 360.0f)) * 0.5f;
    for (int i = 0; i < std::max(0, count); ++i) {
        float a = base + Random::Range(-half, half);
        float s = speed * Random::Range(0.6f, 1.0f);
        particles.push_back({{origin.x, origin.y}, {std::cos(a) * s, std::sin(a) * s}, 0.0f});
    }
}

void ParticleEffect::Stop() {
    particles.clear();
    isPlaying = false;
}

// Linear fade: with color.a 0.8, age 0.15 and lifetime 0.6 the result is 0.6. A lifetime of zero
// gives 0 instead of dividing by it.
float ParticleEffect::AlphaOf(const Particle& p) const {
    return lifetime > 0 ? color.a * std::clamp(1.0f - p.age / lifetime, 0.0f, 1.0f) : 0.0f;
}

void ParticleEffect::Update() {
    const float dt = Time::deltaTime;
    std::vector<GameObject*> hits;
    for (auto& p : particles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        glm::vec2 step = p.velocity * dt;
        if (collide) {
            float len = glm::length(step);
            // Normalising the step needs a length above zero, so a particle at rest casts no ray.
            if (len > 1e-6f) {
                auto hit = Physics2D::Raycast(p.position, step / len, len, collisionMask);
                if (hit && hit->collider && hit->collider->gameObject != gameObject) {
                    hits.push_back(hit->collider->gameObject);
                    p.position = hit->point;
                    p.age = lifetime;  // it ends where it hit
                    continue;
                }
            }
        }
        p.position += step;
    }
    // Also removes the particles that hit something, as their age was set to lifetime above.
    std::erase_if(particles, [this](const Particle& p) { return p.age >= lifetime; });
    isPlaying = !particles.empty();
    // Reported after the update of every particle, so the handlers may stop or destroy.
    Ref<GameObject> self = gameObject;
    for (GameObject* other : hits) {
        Ref<GameObject> otherRef = other;
        for (auto* c : gameObject->GetComponents<Component>()) c->OnParticleHit(*other);
        if (!self || !otherRef) break;
        for (auto* c : other->GetComponents<Component>()) c->OnParticleHit(*gameObject);
        if (!self) break;
    }
}

}  // namespace platform

LR_REGISTER(platform::ParticleEffect, using P = platform::ParticleEffect; f("playOnAwake", &P::playOnAwake);
            f("count", &P::count); f("speed", &P::speed); f("spread", &P::spread);
            f("direction", &P::direction); f("lifetime", &P::lifetime); f("gravity", &P::gravity);
            f("size", &P::size); f("color", &P::color); f("outline", &P::outline);
            f("outlineWidth", &P::outlineWidth); f("collide", &P::collide);
            f("collisionMask", &P::collisionMask);)
