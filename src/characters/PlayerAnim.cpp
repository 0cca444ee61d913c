#include "characters/PlayerAnim.h"

#include "platform/Log.h"

void PlayerAnim::PlayPlayerHanging() { platform::Log::Message("PlayPlayerHanging"); }
void PlayerAnim::PlayPlayerLostHand() { platform::Log::Message("PlayPlayerLostHand"); }
void PlayerAnim::PlayPlayerCaught() { platform::Log::Message("PlayPlayerCaught"); }
void PlayerAnim::PlayPlayerHoldingItem() { platform::Log::Message("PlayPlayerHoldingItem"); }
void PlayerAnim::PlayPlayerElectricShock() { platform::Log::Message("PlayPlayerElectricShock"); }
void PlayerAnim::PlayPlayerJump() { platform::Log::Message("PlayPlayerJump"); }
void PlayerAnim::PlayPlayerExploded() { platform::Log::Message("PlayPlayerExploded"); }
void PlayerAnim::PlayPlayerGrounding(float) { platform::Log::Message("PlayPlayerGrounding"); }
void PlayerAnim::PlayPlayerIdleFrown() { platform::Log::Message("PlayPlayerIdleFrown"); }
void PlayerAnim::PlayPlayerIdleFear() { platform::Log::Message("PlayPlayerIdleFear"); }

LR_REGISTER(PlayerAnim, )
