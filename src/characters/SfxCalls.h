// Sound calls of the characters that pick one clip of a list at random
// (uniform index, an empty list plays nothing), through SFXManager::PlayOneTime.
#pragma once

namespace characters {
void PlayMonsterHit();
void PlayDoorOpen();
}  // namespace characters
