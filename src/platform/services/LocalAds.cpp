// The local ad network: loads take a latency and fill at a rate, shows may
// fail at a rate, all per format from the settings ("ads.interstitial",
// "ads.rewarded", "ads.banner"). A shown interstitial or rewarded ad is a
// full-screen overlay with a countdown and a close button; a rewarded ad pays
// only when its countdown has run out before it is closed. The banner is a
// strip at the bottom of the screen. Events reach the listener on the main
// thread at the start of a frame, like the real SDK's.
#include <SDL.h>

#include <map>
#include <random>

#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/services/MainThread.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

// The result ends in a dot so that callers append the setting's name directly: for a rewarded ad,
// "ads.rewarded." + "fillRate" gives "ads.rewarded.fillRate". The return after the switch covers a
// value outside the three enumerators.
const char* SettingsKey(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "ads.interstitial.";
        case AdFormat::Rewarded:
            return "ads.rewarded.";
        case AdFormat::Banner:
            return "ads.banner.";
    }
    return "ads.";
}

// The result of the parse is not looked at, since the callers pass only literals from this file; a
// new colour must be well formed.
Color Hex(const char* text) {
    Color c;
    Color::ParseHex(text, c);
    return c;
}

RectTransform* Rect(GameObject* o, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pos, glm::vec2 size,
                    glm::vec2 pivot = {0.5f, 0.5f}) {
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = aMin;
    r->anchorMax = aMax;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    r->pivot = pivot;
    return r;
}

Text* AddText(GameObject* o, const std::string& s, float size, Color c, bool bold = true) {
    auto* t = o->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->bold = bold;
    return t;
}

// Counts down and offers the close button; told apart by `rewarded`.
class AdOverlay : public Component {
  public:
    bool rewarded = false;
    float remaining = 5.0f;
    float autoCloseAfter = -1.0f;  // seconds after the countdown; < 0: wait for the player
    Ref<Text> countdown;
    Ref<GameObject> closeButton;
    // Set only for a rewarded ad, where it queues the reward. Update() calls it once, in the frame
    // the countdown reaches zero.
    std::function<void()> onCountdownEnd;
    std::function<void()> onClose;

    // The two timers run one after the other: auto-close starts in the frame after the countdown
    // ends. With 0.5 s to auto-close and frames of 0.2 s it goes 0.3, 0.1, -0.1 and closes on the
    // third frame. Once it has gone negative the branch is not taken again.
    void Update() override {
        if (remaining > 0.0f) {
            remaining -= Time::deltaTime;
            if (remaining <= 0.0f) {
                // Clamped so that the next frame takes the auto-close branch and the text below
                // sees exactly zero.
                remaining = 0.0f;
                if (closeButton) closeButton->SetActive(true);
                if (onCountdownEnd) onCountdownEnd();
            }
        } else if (autoCloseAfter >= 0.0f) {
            autoCloseAfter -= Time::deltaTime;
            if (autoCloseAfter < 0.0f) Close();
        }
        if (Text* t = countdown.Get()) {
            // Rounded up, so 4.2 s left reads as 5 and 0.3 s as 1; the closing text appears only
            // when the countdown is really over.
            const int secs = static_cast<int>(std::ceil(remaining));
            if (rewarded)
                t->text = secs > 0 ? "Reward in " + std::to_string(secs) + " s" : "Reward granted!";
            else
                t->text = secs > 0 ? "Close in " + std::to_string(secs) + " s" : "You can close the ad";
        }
    }
    // Reached from both the close button and the auto-close timer. The flag is set before anything
    // else, so a second call in the same frame, or one made from the callback, does not report the
    // close twice.
    void Close() {
        if (closed_) return;
        closed_ = true;
        // Copied to a local before the destruction, so the call below does not depend on this
        // component still being there.
        auto fn = onClose;
        gameObject->GetScene()->Destroy(gameObject);
        if (fn) fn();
    }

  private:
    bool closed_ = false;
};

// Everything the listener hears goes through Later() and then Fire(), never straight out of Load()
// or Show(), so a handler does not run inside the game's own call. Interstitial and rewarded ads
// keep their state per unit in units_ and share one overlay; the banner has its own fields, and
// UpdateBanner() brings the strip in line with them.
class LocalAdNetwork : public AdNetwork {
  public:
    LocalAdNetwork() : rng_(static_cast<uint32_t>(Settings::GetInt("ads.seed", 1))) {}
    ~LocalAdNetwork() override {
        // The network may be torn down when no engine is left, and then there is no scene to
        // clean. Destroying the overlay here does not go through Close(), so no hidden event is
        // queued.
        if (Engine::HasCurrent()) {
            if (GameObject* o = overlay_.Get()) Engine::Current().GetScene().Destroy(o);
            if (GameObject* o = banner_.Get()) Engine::Current().GetScene().Destroy(o);
        }
        *alive_ = false;
        Screen::bottomInset = 0;
    }

    // The key itself is not kept; whether it was empty only decides the warning in Initialize().
    void SetSdkKey(const std::string& key) override { hasKey_ = !key.empty(); }

    void Initialize(std::function<void()> onInitialized) override {
        if (!hasKey_) Log::Warning("The ad network starts without an SDK key");
        Later(Settings::GetDouble("ads.initDelaySeconds", 1.0), [this, onInitialized] {
            // Set before the callback, so a handler that asks for IsReady() or CountryCode()
            // already gets the real answers.
            initialized_ = true;
            if (onInitialized) onInitialized();
        });
    }

    std::string CountryCode() const override {
        return initialized_ ? Settings::GetString("ads.countryCode", "US") : "";
    }

    void Subscribe(AdFormat format, AdEvents events) override { listeners_[format] = std::move(events); }

    void Load(AdFormat format, const std::string& unit) override {
        // The entry is made on first use. A second Load() while one is pending is dropped, so the
        // pair gives one event, not two.
        Unit& u = units_[unit];
        if (u.loading) return;
        u.loading = true;
        const std::string key = SettingsKey(format);
        Later(Settings::GetDouble(key + "loadLatencySeconds", 1.5), [this, format, unit, key] {
            Unit& u = units_[unit];
            // Cleared before the listener is told, so that a loadFailed handler can call Load()
            // again at once; otherwise that retry would be ignored. A load that finds no fill
            // leaves ready as it was.
            u.loading = false;
            // The rate is read when the latency is over, so a setting changed in the meantime
            // already counts for this load.
            if (Roll(Settings::GetDouble(key + "fillRate", 1.0))) {
                u.ready = true;
                Fire(format, [&](AdEvents& e) {
                    if (e.loaded) e.loaded(unit, Info(format, unit, ""));
                });
            } else {
                AdError err{"NoFill", "No Fill", "No ad to show", 204, "local waterfall"};
                Fire(format, [&](AdEvents& e) {
                    if (e.loadFailed) e.loadFailed(unit, err);
                });
            }
        });
    }

    // Units are looked up by identifier alone and the format plays no part. An ad that filled
    // before initialization ended is kept, but reported only afterwards.
    bool IsReady(AdFormat, const std::string& unit) const override {
        auto it = units_.find(unit);
        return initialized_ && it != units_.end() && it->second.ready;
    }

    void Show(AdFormat format, const std::string& unit, const std::string& placement) override {
        Unit& u = units_[unit];
        AdInfo info = Info(format, unit, placement);
        const std::string key = SettingsKey(format);
        // The order matters for repeatable runs: the random draw comes last, so a show refused for
        // a missing ad or an open overlay uses up no random number.
        if (!u.ready || overlay_ || Roll(Settings::GetDouble(key + "displayFailureRate", 0.0))) {
            u.ready = false;
            AdError err{"AdDisplayFailed", "The ad could not be displayed", "Display failed", 1,
                        "local waterfall"};
            Later(0.0, [this, format, unit, err, info] {
                Fire(format, [&](AdEvents& e) {
                    if (e.displayFailed) e.displayFailed(unit, err, info);
                });
            });
            return;
        }
        // One load pays for one show; the game must call Load() again before the next. The failure
        // path above uses up the ad as well.
        u.ready = false;
        const bool rewarded = format == AdFormat::Rewarded;
        OpenOverlay(rewarded,
                    static_cast<float>(Settings::GetDouble(key + "durationSeconds", rewarded ? 15.0 : 5.0)),
                    format, unit, info);
        Later(0.0, [this, format, unit, info] {
            Fire(format, [&](AdEvents& e) {
                if (e.displayed) e.displayed(unit, info);
                if (e.revenuePaid) e.revenuePaid(unit, info);
            });
        });
    }

    // The unit is remembered at once, so ShowBanner() may come before the load ends: the wish is
    // stored and the strip appears when the banner fills.
    void CreateBanner(const std::string& unit, Color background) override {
        bannerUnit_ = unit;
        bannerColor_ = background;
        const std::string key = SettingsKey(AdFormat::Banner);
        Later(Settings::GetDouble(key + "loadLatencySeconds", 1.0), [this, unit, key] {
            bannerLoaded_ = Roll(Settings::GetDouble(key + "fillRate", 1.0));
            AdInfo info = Info(AdFormat::Banner, unit, "");
            // The listener is told before the strip is built. A loaded handler that calls
            // ShowBanner() builds it there and then, and the UpdateBanner() below finds it and
            // does nothing.
            Fire(AdFormat::Banner, [&](AdEvents& e) {
                if (bannerLoaded_ && e.loaded) e.loaded(unit, info);
                if (!bannerLoaded_ && e.loadFailed)
                    e.loadFailed(unit, AdError{"NoFill", "No Fill", "No banner", 204, "local waterfall"});
            });
            if (bannerLoaded_) UpdateBanner();
        });
    }

    void ShowBanner(const std::string& unit) override {
        // Calls for a unit other than the last one given to CreateBanner() are ignored, and so are
        // calls made before it.
        if (unit != bannerUnit_) return;
        bannerWanted_ = true;
        UpdateBanner();
    }

    void HideBanner(const std::string& unit) override {
        if (unit != bannerUnit_) return;
        bannerWanted_ = false;
        UpdateBanner();
    }

    // Zero while no strip exists, even when its space is reserved through ReserveBannerStrip().
    int BannerHeightPixels() const override {
        if (!banner_) return 0;
        return StripPixels();
    }

    void ReserveBannerStrip(bool reserve) override {
        reserved_ = reserve;
        UpdateInset();
    }

  private:
    struct Unit {
        bool loading = false;
        bool ready = false;
    };
    static constexpr float kBannerHeight = 150.0f;  // reference pixels (50 dp)

    int StripPixels() const {
        // Adding 0.5 before the cast rounds to the nearest pixel: at a scale of 0.666 the strip is
        // 99.9 high and becomes 100, where the cast alone would give 99.
        return static_cast<int>(kBannerHeight * CanvasScaler{}.ScaleFor(Screen::width, Screen::height) +
                                0.5f);
    }
    // The world view sits above the strip while a banner shows or is wanted.
    void UpdateInset() {
        // Reads banner_, so UpdateBanner() must change that reference before it calls this.
        const bool kept = reserved_ || banner_;
        Screen::bottomInset = kept && Settings::GetBool("ads.banner.reserveStrip", true) ? StripPixels() : 0;
    }

    // The queued call holds its own share of the alive flag, which therefore outlives the network.
    // The flag is tested before fn runs, because fn usually captures this, which would dangle
    // after the destructor.
    void Later(double seconds, std::function<void()> fn) {
        auto alive = alive_;
        MainThread::After(seconds, [alive, fn = std::move(fn)] {
            if (*alive) fn();
        });
    }
    // Rates of 1 and above or 0 and below are settled without a draw, so they leave the random
    // sequence untouched. In between, a rate of 0.25 succeeds for a draw of 0.1 and fails for 0.25
    // itself.
    bool Roll(double rate) {
        if (rate >= 1.0) return true;
        if (rate <= 0.0) return false;
        return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < rate;
    }
    template <class F>
    void Fire(AdFormat f, F&& call) {
        // Looked up at delivery, not when the event was queued: a listener subscribed in between
        // receives it, and with none the event is dropped.
        auto it = listeners_.find(f);
        if (it == listeners_.end()) return;
        AdEvents copy = it->second;  // a handler may subscribe again
        call(copy);
    }
    AdInfo Info(AdFormat f, const std::string& unit, const std::string& placement) const {
        AdInfo info;
        info.adUnitIdentifier = unit;
        info.adFormat = AdFormatName(f);
        info.networkName = Settings::GetString("ads.networkName", "LocalNetwork");
        info.placement = placement;
        info.revenue = Settings::GetDouble(std::string(SettingsKey(f)) + "revenue", 0.001);
        info.waterfall = "local waterfall";
        return info;
    }

    void OpenOverlay(bool rewarded, float duration, AdFormat format, const std::string& unit,
                     const AdInfo& info) {
        if (!Engine::HasCurrent()) return;
        Scene& scene = Engine::Current().GetScene();
        GameObject* root = scene.CreateObject("AdOverlay");
        root->DontDestroyOnLoad();
        // Higher than the banner's 31990, so a full-screen ad also covers the strip.
        root->AddComponent<Canvas>()->sortingOrder = 32000;
        // The backdrop takes every press so the game below sees none.
        GameObject* back = scene.CreateObject("Backdrop", &root->transform);
        Rect(back, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        back->AddComponent<Image>()->color = Hex("#2b2740f0");
        back->AddComponent<Button>()->pressScale = 1.0f;

        GameObject* card = scene.CreateObject("Card", &root->transform);
        Rect(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 1100});
        auto* cardImage = card->AddComponent<Image>();
        cardImage->sprite = "ui_panel";
        GameObject* title = scene.CreateObject("Title", &card->transform);
        Rect(title, {0, 1}, {1, 1}, {0, -121}, {-80, 140});
        AddText(title, rewarded ? "Rewarded video" : "Advertisement", 72, Hex("#3a3550"));
        GameObject* sub = scene.CreateObject("Network", &card->transform);
        Rect(sub, {0, 0.5f}, {1, 0.5f}, {0, 120}, {-120, 260});
        AddText(sub,
                info.networkName + "\n" +
                    (rewarded ? "Watch to the end to get your reward" : "Thanks for playing!"),
                44, Hex("#5d5878"), false);
        GameObject* count = scene.CreateObject("Countdown", &card->transform);
        Rect(count, {0, 0}, {1, 0}, {0, 220}, {-80, 120});
        auto* countText = AddText(count, "", 60, Hex("#e0607e"));

        GameObject* close = scene.CreateObject("CloseButton", &root->transform);
        Rect(close, {1, 1}, {1, 1}, {-110, -150}, {150, 150});
        close->AddComponent<Image>()->sprite = "ui_button_blank";
        auto* closeBtn = close->AddComponent<Button>();
        GameObject* x = scene.CreateObject("X", &close->transform);
        Rect(x, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        AddText(x, "X", 70, Hex("#3a3550"));
        // A rewarded ad may be closed early (and pays nothing); an interstitial after its countdown.
        if (!rewarded) close->SetActive(false);

        auto* ov = root->AddComponent<AdOverlay>();
        ov->rewarded = rewarded;
        // Must be above zero: at zero Update() would skip the countdown branch, and neither the
        // close button nor the reward callback would ever be triggered.
        ov->remaining = std::max(0.01f, duration);
        ov->countdown = countText;
        ov->closeButton = close;
        // With no window there is nobody to tap: the ad closes itself once watched.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || Settings::GetBool("ads.autoClose", false))
            ov->autoCloseAfter = static_cast<float>(Settings::GetDouble("ads.autoCloseSeconds", 0.5));
        // The button keeps a reference it can test instead of a bare pointer, as the overlay may
        // already have closed itself.
        Ref<AdOverlay> ovRef(ov);
        closeBtn->AddListener([ovRef] {
            if (AdOverlay* o = ovRef.Get()) o->Close();
        });
        // The overlay lives in the scene, not in the network, so its callbacks test the flag
        // before they touch this; Later() tests it again at delivery.
        auto alive = alive_;
        if (rewarded)
            ov->onCountdownEnd = [this, alive, unit, info] {
                if (!*alive) return;
                Later(0.0, [this, unit, info] {
                    Fire(AdFormat::Rewarded, [&](AdEvents& e) {
                        if (e.rewardReceived) e.rewardReceived(unit, info);
                    });
                });
            };
        ov->onClose = [this, alive, format, unit, info] {
            if (!*alive) return;
            Later(0.0, [this, format, unit, info] {
                Fire(format, [&](AdEvents& e) {
                    if (e.hidden) e.hidden(unit, info);
                });
            });
        };
        overlay_ = root;
    }

    // Safe to repeat: it compares what should be on screen (wanted and loaded) with what is there,
    // and builds or destroys the strip only when the two differ.
    void UpdateBanner() {
        if (!Engine::HasCurrent()) return;
        const bool show = bannerWanted_ && bannerLoaded_;
        GameObject* existing = banner_.Get();
        if (!show) {
            if (existing) Engine::Current().GetScene().Destroy(existing);
            // Emptied by hand so that UpdateInset() and BannerHeightPixels() see the strip as gone
            // right away, whenever the destruction takes effect.
            banner_.Reset();
            UpdateInset();
            return;
        }
        if (existing) return;
        Scene& scene = Engine::Current().GetScene();
        GameObject* root = scene.CreateObject("AdBanner");
        root->DontDestroyOnLoad();
        root->AddComponent<Canvas>()->sortingOrder = 31990;
        GameObject* strip = scene.CreateObject("Strip", &root->transform);
        // The pivot is on the lower edge, so at position zero the whole strip stands on the bottom
        // of the screen instead of being centred on it.
        Rect(strip, {0, 0}, {1, 0}, {0, 0}, {0, kBannerHeight}, {0.5f, 0.0f});
        strip->AddComponent<Image>()->color = bannerColor_;
        strip->AddComponent<Button>()->pressScale = 1.0f;  // a tap on the banner is the banner's
        GameObject* edge = scene.CreateObject("Edge", &strip->transform);
        Rect(edge, {0, 1}, {1, 1}, {0, 0}, {0, 6}, {0.5f, 1.0f});
        edge->AddComponent<Image>()->color = Hex("#3a3550");
        GameObject* label = scene.CreateObject("Label", &strip->transform);
        Rect(label, {0, 0}, {1, 1}, {0, 0}, {-60, -20});
        AddText(label, "Ad  \xC2\xB7  " + Settings::GetString("ads.networkName", "LocalNetwork") + " banner",
                44, Hex("#5d5878"), false);
        banner_ = root;
        // The game's view sits above the strip (already, when it was reserved).
        UpdateInset();
    }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Seeded once from "ads.seed" in the constructor. The same seed and the same order of draws
    // repeat the same fills and failures; an added Roll() shifts all later ones.
    std::mt19937 rng_;
    bool hasKey_ = false;
    bool initialized_ = false;
    std::map<AdFormat, AdEvents> listeners_;
    std::map<std::string, Unit> units_;
    // Set in OpenOverlay() and not reset on closing: Show() relies on the reference testing empty
    // once the overlay is destroyed.
    Ref<GameObject> overlay_;
    Ref<GameObject> banner_;
    std::string bannerUnit_;
    Color bannerColor_ = Color::White();
    bool bannerLoaded_ = false;
    // The game's last wish, kept apart from bannerLoaded_ because show and load may come in either
    // order.
    bool bannerWanted_ = false;
    bool reserved_ = false;
};

}  // namespace

// The class is local to this file, so callers get it only through the AdNetwork interface.
// Settings must be in place before this call for "ads.seed" to count.
std::unique_ptr<AdNetwork> MakeLocalAdNetwork() {
    return std::make_unique<LocalAdNetwork>();
}

}  // namespace platform
