// The world's drawable components and how each appends its items
// (registered with LR_DRAW in SceneDraw.cpp): SpriteRenderer (library art
// sized to the collider, or the collider's stand-in art when the library has
// no such sprite), SkeletonAnimation (its pose), ParticleEffect, LineRenderer
// (with its material pattern), TrailRenderer, colliders of objects with no
// art of their own (stand-in art by tag, so a level is never invisible) and
// Backdrop (a sprite covering the camera's view). The helpers below are
// shared with tools and tests.
#pragma once

#include "platform/render/DrawList.h"

namespace platform {

class GameObject;
class LineRenderer;
class ParticleEffect;
class SkeletonAnimation;

// The object's skeleton when it is drawn from the rig (active, enabled and
// built); such objects skip their SpriteRenderer and collider stand-in art.
const SkeletonAnimation* DrawnSkeleton(const GameObject& o);

// Every visible part of the rig at the object's transform, in draw order:
// sprite parts from the SpriteLibrary, shape parts ({"ellipse": [rx, ry]},
// {"circle": r}, {"rect": [w, h]}, {"polygon": [[x, y], ...]}, centred on the
// part) in the part colour. Colours carry the skeleton's tint. A part whose
// sprite name is empty draws nothing. Returns the number of items added.
size_t AppendSkeleton(DrawList& list, const SkeletonAnimation& skeleton, int order);

// Living particles as small circles of the effect's size and colour, faded
// by their age.
size_t AppendParticles(DrawList& list, const ParticleEffect& effect, int order);

// Sets the line's scrolling pattern from its material texture ("zigzag",
// "stripes"; anything else is a plain line) at game time `time`.
void ApplyLinePattern(PolylineShape& shape, const LineRenderer& line, double time);

}  // namespace platform
