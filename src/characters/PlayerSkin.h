// The skin the player has equipped, for every component that draws the character.
#pragma once

#include <string>

// "1" (the starting skin) until the game manager holds the player record.
std::string PlayerSkinInUse();
