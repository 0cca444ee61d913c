/*
 * Plays one random clip from a list held by the sound manager.
 */
#include "characters/SfxCalls.h"

#include "platform/Random.h"
#include "ui/SFXManager.h"

namespace characters {

namespace {
void PlayRandom(SFXManager& sfx, const std::vector<AudioClipRef>& clips) {
    if (clips.empty()) return;
    // Relies on Range leaving out its upper end: with 3 clips the index must be 0 to 2.
    sfx.PlayOneTime(clips[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(clips.size())))]);
}
}  // namespace

void PlayMonsterHit() {
    SFXManager* sfx = SFXManager::Instance();
    PlayRandom(*sfx, sfx->monsterHit);
}

void PlayDoorOpen() {
    SFXManager* sfx = SFXManager::Instance();
    PlayRandom(*sfx, sfx->openDoor);
}

}  // namespace characters
