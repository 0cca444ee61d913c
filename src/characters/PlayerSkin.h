// The skin the player has equipped, for every component that draws the character.
#pragma once

#include <string>

// The equipped skin of the live player record; "1" (the starting skin) when
// there is no game manager.
std::string PlayerSkinInUse();
