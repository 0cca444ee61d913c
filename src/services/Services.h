// Ads, analytics and connectivity as the level flow calls them. Each one
// registers itself as the static instance when created (the first wins).
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"

// Full-screen ads between levels, at a limited pace.
class AdsManager : public platform::Component, public platform::StaticInstance<AdsManager> {
    LR_COMPONENT(AdsManager)
  public:
    void OnCreate() override { ClaimInstance(this); }
    void ShowInterAds();
    int interRequests = 0;
};

// Level results and ad events for the analytics service.
class FirebaseManager : public platform::Component, public platform::StaticInstance<FirebaseManager> {
    LR_COMPONENT(FirebaseManager)
  public:
    void OnCreate() override;
    // Starts the analytics SDK (its dependency check runs on its own; nothing waits for it).
    void Initialize() { ++initializeCalls; }
    int initializeCalls = 0;
    void OnLevelComplete(const std::string& level);
    void OnLevelFail(const std::string& level);
    // Events sent so far ("Level_Finished_05", ...).
    std::vector<std::string> sentEvents;
};

// The network check at every level transition.
class ConnectCheck : public platform::Component, public platform::StaticInstance<ConnectCheck> {
    LR_COMPONENT(ConnectCheck)
  public:
    void OnCreate() override;
    void OnStart() override;
    void CheckInternet();
    int checks = 0;
};
