// The publisher SDK's client: the start-up sequence (configuration,
// connectivity probe, remote configuration request, reminder) and the
// remote configuration records.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/Event.h"

namespace Quorlan {

struct QuorlanServerConfig {
    // The configuration service's base URL (a setting, https by default).
    static std::string BASE_PATH();
    static inline const std::string GAME_ADS_CONFIG_PATH = "/game-ads";
    static constexpr int SUCCESS_CODE = 200;
    static constexpr int ERROR_CODE = 500;
};

struct BasePost {
    std::string package_name;
    std::string platform_name;
    nlohmann::json ToJson() const {
        return {{"package_name", package_name}, {"platform_name", platform_name}};
    }
    std::string ToString() const { return ToJson().dump(2); }
};

struct GameAdData {
    std::string ad_type, ad_game_id, ad_fullscreen_id, ad_reward_id;
    int version_code = 0;
};

struct GameAdResponse {
    int code = 0;
    GameAdData data;
    nlohmann::json ToJson() const;
    std::string ToString() const { return ToJson().dump(2); }
    // The answer of the service; none (with the reason, naming the field) when
    // it is not one: not JSON or nested too deep, no 32-bit whole code, a
    // missing or null data, a version code that is not a 32-bit whole number,
    // an ad field that is neither text nor null.
    static std::optional<GameAdResponse> Parse(const std::string& body, std::string* error);
};

struct ConfigRequest {
    std::string url;
    BasePost body;
};

class QuorlanClient {
  public:
    static constexpr const char* PLATFORM_ANDROID = "Android";

    // Raised when the configuration request has finished, either way.
    static inline platform::Event<> OnAdLoaded;
    static inline std::optional<ConfigRequest> currentRequest;

    static std::string platform();
    static void SetPlatform(std::optional<std::string> value) { platform_ = std::move(value); }
    static int versionCode();
    static void SetVersionCode(std::optional<int> value) { versionCode_ = value; }

    // Start-up: configuration, probe (off the frame), then on the main thread
    // the configuration request or the connection-required dialog, then the reminder.
    static void Initialize();
    static void GetAppConfig();
    static void LogMessage(const std::string& title, const std::string& message);

  private:
    static void AfterProbe(bool connected, bool connectionRequired);
    static inline std::optional<std::string> platform_;
    static inline std::optional<int> versionCode_;
};

}  // namespace Quorlan
