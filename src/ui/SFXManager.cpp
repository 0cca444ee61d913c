#include "ui/SFXManager.h"

LR_REGISTER(SFXManager, f("pickUp", &SFXManager::pickUp); f("tick", &SFXManager::tick); f("tack", &SFXManager::tack);
            f("femaleOuch", &SFXManager::femaleOuch); f("playerDeath", &SFXManager::playerDeath);)
