// The daily prize wheel and its free-spin timer.
//
// DailySpinReward keeps the rule "one free spin, then the next one after
// minHoursRewardInterval hours; in between a spin costs a reward ad": it stores
// the time of the last free spin in the preferences, shows "DAILY SPIN" or a
// countdown on the home screen's wheel icon and switches the spin button
// between its free look and its ad look. SpinDaily turns the wheel along an
// authored curve to a random slot, lifts that slot (SpinDailyItem) to the
// middle of the screen and pays it when the OK button is pressed.
#pragma once

#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

class SpinDaily;
class ShopController;
class HomeController;

enum class DailyItemType {
    SKIP = 0,
    RESTART = 1,
    SKIN = 2,
    COIN50 = 50,
    COIN100 = 100,
    COIN150 = 150,
    COIN200 = 200,
    COIN500 = 500
};

template <>
struct platform::EnumValues<DailyItemType> {
    static inline const std::vector<std::pair<std::string, int>> values{
        {"SKIP", 0},      {"RESTART", 1},   {"SKIN", 2},      {"COIN50", 50},
        {"COIN100", 100}, {"COIN150", 150}, {"COIN200", 200}, {"COIN500", 500}};
};

class DailySpinReward : public platform::Singleton<DailySpinReward> {
    LR_COMPONENT(DailySpinReward)
  public:
    // Preference keys (int values).
    static constexpr const char* LAST_DAY = "LAST_SPIN_REWARD_DAY";
    static constexpr const char* LAST_HOUR = "LAST_SPIN_REWARD_HOUR";
    static constexpr const char* LAST_MINUTE = "LAST_SPIN_REWARD_MINUTE";
    static constexpr const char* LAST_MONTH = "LAST_SPIN_REWARD_MONTH";
    static constexpr const char* CAN_SPIN = "CAN_SPIN";

    bool CanSpin = true;
    float minHoursRewardInterval = 8.0f;
    int secondRemain = 0;
    platform::SequenceHandle currentCount;
    static inline platform::Event<> OnCloseDailySkinPopup;
    // Seconds the running countdown still has to go (0 when none runs).
    int countdownLeft = 0;

    platform::Ref<SpinDaily> Wheel;
    platform::Ref<platform::Button> SpinBtn;
    platform::Ref<platform::Text> SpinText;
    platform::Ref<platform::GameObject> adsImage;
    platform::Ref<platform::Text> textCountdownIcon;
    platform::Ref<platform::GameObject> lightSpinBtnAnim;
    platform::Ref<platform::GameObject> notReadyText;
    platform::Ref<platform::SkeletonAnimation> skinAnim;
    platform::Ref<ShopController> shopController;
    platform::Ref<platform::GameObject> NewSkinDailyPopup;
    platform::Ref<platform::GameObject> GetDailyBtn;
    platform::Ref<platform::GameObject> EquipDailyBtn;
    platform::Ref<HomeController> homeController;
    platform::Ref<platform::Button> OkBtn;
    platform::Ref<platform::GameObject> outDailySkin;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void CheckSpinDaily();
    bool IsRewardSpinAvailable();
    void SaveLastSpinTime();
    void ResetCountDailySpin();
    static std::string SecondToHourMinuteSecond(int second);
    static int SetTimeToSecond(int hour, int minute, int second) {
        return hour * 3600 + minute * 60 + second;
    }
    static int HourToSecond(float hour) { return static_cast<int>(hour * 60.0f * 60.0f); }
    static int MinuteToSecond(int minute) { return minute * 60; }
    static int SecondToMinute(int second) { return second / 60; }
    static void SetLastSpinDate(const std::string& dateString, int value);

    void OnRewardSpinTurn();
    void OnSpinDone();
    void LoadNextDailySkin();
    void OpenDailySkinPopup();
    void OnRewardNewDailysAds();
    void OnEquipDailySkin();
    void CloseDailySkinPopup();
    void CloseEquipDailySkinPopup();
    void OnAdsRewardReady();
    void OnAdsRewardNotReady();

  private:
    platform::Sequence CountTimeToNextDaily(int time);
    void HidePopup();
    platform::Event<>::Token readyToken_ = 0, notReadyToken_ = 0;
};

// One slot of the wheel; its first child is what is lifted and shown.
class SpinDailyItem : public platform::Component {
    LR_COMPONENT(SpinDailyItem)
  public:
    DailyItemType type = DailyItemType::SKIP;
    platform::Ref<platform::RectTransform> holderTransform;
    platform::Ref<platform::GameObject> _child;
    glm::vec3 originPos{0.0f};
    // The plate the lifted prize stands on, drawn by the holder's image while
    // it is lifted, so the prize reads on its own over the wheel.
    std::string liftedPlate = "wheel_prize_plate";

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    platform::Canvas* canvas();
    // Where a prize is lifted to: the wheel's middle (the hub), where it
    // covers none of the other slots.
    glm::vec3 LiftPoint() const;
    // The slot's prize, decided when the wheel stops: coins are credited and
    // saved at once (the skin slot's 200 when no locked skin is left); the
    // lift and the OK button only show them. Returns the coins credited.
    int CreditPrize();
    void ScaleItem();
    void RestorePosAndSave();
    void OnOutOfSkin();
    void OnCloseDailyPopup();
    // True from the lift until the slot is back in place.
    bool presenting = false;
    // The coins its last stop credited (0: none, or the skin popup).
    int creditedPrize = 0;

  private:
    platform::Sequence OutOfSkin();
    void MoveTo(glm::vec3 world, float duration, std::function<void()> done = nullptr);
    void ShowPlate(bool on);
    std::string faceSprite_;
    platform::Color faceColor_ = platform::Color::White();
    bool plateShown_ = false;
    platform::Event<>::Token closeToken_ = 0, spinToken_ = 0;
};

class SpinDaily : public platform::Component {
    LR_COMPONENT(SpinDaily)
  public:
    float speed = 2.0f;
    float minTime = 2.0f;
    std::vector<platform::Ref<SpinDailyItem>> prize;
    std::vector<platform::AnimationCurve> animationCurves;
    float anglePerItem = 0.0f;
    int randomTime = 1;
    int itemNumber = 0;
    bool isSpinning = false;
    platform::Ref<platform::GameObject> lightArea;
    platform::Ref<platform::GameObject> lightAnim;
    platform::Ref<platform::GameObject> lightHolder;
    platform::Ref<platform::GameObject> okBtn;
    platform::Ref<platform::Button> returnBtn;
    static inline platform::Event<> OnStartNewSpin;

    void OnStart() override;
    void Spin();
    void DoDailySpin();
    void RewardDailySpin();
    // The wheel's angle about z in degrees, 0 <= a < 360.
    float Angle() const;
    // True while a spin runs or its prize waits for OK: a new spin would lose it.
    bool Busy() const { return isSpinning || prizePending_; }
    // The slot the last spin chose, -1 before the first.
    int lastResult = -1;

  private:
    platform::Sequence SpinTheWheel(float time, float maxAngle);
    void SetAngle(float degrees);
    bool prizePending_ = false;
    bool collecting_ = false;
};
