// A burst of particles: Play emits `count` particles from the object that fly
// with `speed` in a cone around `direction`, fall with `gravity` and fade over
// `lifetime`. With `collide`, a particle that meets a collider of
// `collisionMask` stops there, and OnParticleHit is called on the effect's
// own components (with the object hit) and on the hit object's components
// (with the effect's object).
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/Color.h"
#include "platform/Layers.h"
#include "platform/templates/Registry.h"

namespace platform {

class ParticleEffect : public Component {
    LR_COMPONENT(ParticleEffect)
  public:
    bool playOnAwake = true;
    int count = 12;
    float speed = 3.0f;
    float spread = 360.0f;  // degrees of the emission cone
    glm::vec2 direction{0.0f, 1.0f};
    float lifetime = 0.6f;
    float gravity = 0.0f;
    float size = 0.12f;
    Color color{1, 1, 1, 1};
    // A rim of this colour and width round each particle (none while its
    // alpha is 0), so pale puffs still read against a pale wall.
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0.04f;
    bool collide = false;
    LayerMask collisionMask = LayerMask::Everything();

    bool isPlaying = false;
    int playCount = 0;  // how many times Play was called

    struct Particle {
        glm::vec2 position;
        glm::vec2 velocity;
        float age;
    };
    std::vector<Particle> particles;

    void Play();
    void Stop();
    bool IsPlaying() const { return isPlaying; }
    void OnCreate() override;
    void Update() override;
    // Alpha of a particle (fades out over its life).
    float AlphaOf(const Particle& p) const;
};

}  // namespace platform
