/*
 * Keeps local records in place of contacting outside services: interstitial requests and
 * connection checks only raise counters, and level results are added to a list of event names in
 * call order.
 */
#include "services/Services.h"

#include "platform/Log.h"

void AdsManager::ShowInterAds() {
    ++interRequests;
    platform::Log::Message("Interstitial requested; the ad service is not connected in this build.");
}

void FirebaseManager::OnCreate() {
    if (!ClaimInstance(this)) return;
    // Created by the splash; lives on in the game scene.
    if (!gameObject->transform.Parent()) gameObject->DontDestroyOnLoad();
}

void FirebaseManager::OnLevelComplete(const std::string& level) {
    sentEvents.push_back("Level_Finished_" + level);
}
void FirebaseManager::OnLevelFail(const std::string& level) {
    sentEvents.push_back("Level_Failed_" + level);
}

void ConnectCheck::OnCreate() {
    // Runs before OnStart claims the instance, so the first check is counted by then.
    CheckInternet();
}
void ConnectCheck::OnStart() {
    ClaimInstance(this);
}
void ConnectCheck::CheckInternet() {
    ++checks;
}

LR_REGISTER(AdsManager, )
LR_REGISTER(FirebaseManager, )
LR_REGISTER(ConnectCheck, )
