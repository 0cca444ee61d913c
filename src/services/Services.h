// The game-side services the level flow calls: ad pacing, analytics and the
// connectivity banner.
#pragma once

#include "services/AdsManager.h"
#include "services/FirebaseManager.h"
#include "ui/ConnectCheck.h"
