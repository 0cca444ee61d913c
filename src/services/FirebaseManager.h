// The game's gateway to analytics and push messaging: level results, ad
// displays and failures, and every paid ad impression with its revenue.
// Named events go out only once the SDK's dependency check has succeeded;
// "ad_impression" always does.
#pragma once

#include <string>

#include "platform/scene/Singleton.h"
#include "platform/services/Services.h"
#include "platform/templates/Registry.h"

class FirebaseManager : public platform::Component, public platform::StaticInstance<FirebaseManager> {
    LR_COMPONENT(FirebaseManager)
  public:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // A scene without the splash starts the SDK itself (Initialize runs once either way).
    bool initializeOnStart = false;

    // Starts the SDK (the splash calls it once).
    void Initialize();
    bool IsInitialized() const { return isInitialized; }

    void OnLevelComplete(const std::string& level);
    void OnLevelFail(const std::string& level);
    void OnLevelStartEvent(const std::string& currentMoneyVal);
    void OnAdsRewardShow(const std::string& placement);
    void OnAdsRewardFail(const std::string& placement, const std::string& errorMsg);
    void OnAdsInterShow();
    void OnAdsInterFail(const std::string& errorMsg);

    static void SendNormalAdsImpression(const platform::AdInfo& impressionData);
    static void OnAdRevenuePaidEvent(const platform::AdInfo& impressionData) {
        SendNormalAdsImpression(impressionData);
    }

  private:
    void OnDependencies(int status);
    void Send(const std::string& name, std::vector<platform::AnalyticsParam> params);
    // Written and read on the main thread only: the dependency check's
    // answer comes through the main-thread queue.
    bool isInitialized = false;
    bool checking_ = false;
};
