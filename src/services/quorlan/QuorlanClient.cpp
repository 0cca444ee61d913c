/*
 * Probes the connection at start-up and, when it is there, posts the app's package and platform
 * names to fetch an ad configuration. Initialize hands the probe a callback, and AfterProbe
 * continues from it with the request or a dialog, then sets up notifications in either case. The
 * answer is checked while it is parsed, logged, and its version number compared with the app's,
 * which may open the update dialog. Both the success and the error path raise OnAdLoaded.
 */
#include "services/quorlan/QuorlanClient.h"

#include "economy/GameUtils.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"
#include "services/quorlan/ConnectionHandler.h"
#include "services/quorlan/NotificationHandler.h"
#include "services/quorlan/Popups.h"
#include "services/quorlan/QuorlanManager.h"

namespace Quorlan {

// Read at each call. The request path is appended as it is and starts with a slash, so the setting
// should not end in one.
std::string QuorlanServerConfig::BASE_PATH() {
    return platform::Settings::GetString("quorlan.basePath", "https://config.quorlan.example/api");
}

nlohmann::json GameAdResponse::ToJson() const {
    return {{"code", code},
            {"data",
             {{"ad_type", data.ad_type},
              {"ad_game_id", data.ad_game_id},
              {"ad_fullscreen_id", data.ad_fullscreen_id},
              {"ad_reward_id", data.ad_reward_id},
              {"version_code", data.version_code}}}};
}

// A DataError from the reader becomes an empty result, with the reason in `error` unless that
// pointer is null.
std::optional<GameAdResponse> GameAdResponse::Parse(const std::string& body, std::string* error) {
    // Errors name the answer by its request path ("/game-ads: data: must be an object").
    const std::string& name = QuorlanServerConfig::GAME_ADS_CONFIG_PATH;
    try {
        const nlohmann::json j = platform::JsonReader::Parse(body, name);
        const platform::JsonReader root(j, name);
        root.RequireObject();
        GameAdResponse r;
        r.code = root.Int("code");
        const platform::JsonReader d = root.Object("data");
        r.data.version_code = d.Int("version_code");
        // These four are optional: absent or null leaves the text empty, so an answer with only a
        // code and a version code still parses. A value of another type goes to String, which
        // rejects it.
        for (auto [key, field] :
             {std::pair{"ad_type", &r.data.ad_type}, std::pair{"ad_game_id", &r.data.ad_game_id},
              std::pair{"ad_fullscreen_id", &r.data.ad_fullscreen_id},
              std::pair{"ad_reward_id", &r.data.ad_reward_id}}) {
            const nlohmann::json* v = d.Find(key);
            if (v && !v->is_null()) *field = d.String(key);
        }
        return r;
    } catch (const platform::DataError& e) {
        if (error) *error = std::string("The configuration answer is not usable: ") + e.what();
        return std::nullopt;
    }
}

std::string QuorlanClient::platform() {
    return platform_ ? *platform_ : PLATFORM_ANDROID;
}

// A value given to SetVersionCode wins over the app's own; setting it to nullopt brings the app's
// back.
int QuorlanClient::versionCode() {
    return versionCode_ ? *versionCode_ : platform::Services::App().VersionCode();
}

// Only the message is logged; the title is dropped.
void QuorlanClient::LogMessage(const std::string&, const std::string& message) {
    platform::Log::Message(message);
}

void QuorlanClient::Initialize() {
    // The config is local to this call, so the callback takes its own copy of the one flag it
    // needs.
    const QuorGameConfig config = GameUtils::LoadSDKSettings();
    const bool required = config.isInternetConnectionRequired;
    // The probe may take its whole timeout; it runs off the frame and the
    // start-up goes on, in the same order, on the main thread once it answers.
    ConnectionHandler::CheckForInternetConnectionAsync(10000, std::nullopt,
                                                       [required](bool ok) { AfterProbe(ok, required); });
}

// Offline with no connection required shows nothing and goes straight on to the notifications.
void QuorlanClient::AfterProbe(bool connected, bool connectionRequired) {
    if (connected)
        GetAppConfig();
    else if (connectionRequired)
        GameUtils::ShowDialog(PopupType::CONNECTION_REQUIRED);
    NotificationHandler::NotificationInitialize();
}

void QuorlanClient::GetAppConfig() {
    ConfigRequest request{QuorlanServerConfig::BASE_PATH() + QuorlanServerConfig::GAME_ADS_CONFIG_PATH,
                          BasePost{platform::Services::App().PackageName(), platform()}};
    // Kept for the success callback, which logs the body from here. A later call overwrites it.
    currentRequest = request;
    platform::Log::Message("POST " + request.url);
    platform::HttpOptions options;
    // The settings' check keeps both above 0; a cap or a limit of 0 or less never means "none".
    const int timeoutMs = platform::Settings::GetInt("quorlan.requestTimeoutMs", 10000);
    const int maxBytes = platform::Settings::GetInt("quorlan.maxAnswerBytes", 64 * 1024);
    options.timeoutMs = timeoutMs > 0 ? timeoutMs : 10000;
    // The sign is tested before the cast, because -1 as size_t would become the largest possible
    // limit.
    options.maxBodyBytes = static_cast<size_t>(maxBytes > 0 ? maxBytes : 64 * 1024);
    // Serves both a failed request and a body that does not parse, so listeners of OnAdLoaded hear
    // of either.
    auto onError = [](const std::string& message) {
        OnAdLoaded.Invoke();
        LogMessage("Error", message);
    };
    platform::Services::HttpClient().PostJson(
        request.url, request.body.ToJson().dump(), options,
        [onError](const platform::HttpResponse& response) {
            std::string error;
            auto answer = GameAdResponse::Parse(response.body, &error);
            if (!answer) {
                onError(error);
                return;
            }
            LogMessage("Body",
                       "Body: " + (currentRequest ? currentRequest->body.ToJson().dump() : std::string()));
            LogMessage("Response", answer->ToJson().dump());
            // Any difference counts, not only a higher number: with the app at 12, an answer of 13
            // or 11 opens the dialog, while 12 or 0 does not. Another code skips the dialog but
            // still raises the event below.
            if (answer->code == QuorlanServerConfig::SUCCESS_CODE && answer->data.version_code != 0 &&
                answer->data.version_code != versionCode())
                QuorlanManager::Instance()->ShowUpdatePopup();
            OnAdLoaded.Invoke();
        },
        onError);
}

}  // namespace Quorlan
