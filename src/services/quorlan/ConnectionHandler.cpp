/*
 * Resolves a probe address from the interface language and hands it to the HTTP client, blocking
 * or with a callback. Both checks fall back to EndpointForCulture when the caller gives no
 * address, and answer false without a request when there is still none.
 */
#include "services/quorlan/ConnectionHandler.h"

#include "platform/services/MainThread.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"

namespace Quorlan {

std::optional<std::string> ConnectionHandler::EndpointForCulture(const std::string& culture) {
    using platform::Settings;
    if (culture.empty()) return std::nullopt;
    const std::string fallback = "http://connectivitycheck.gstatic.com/generate_204";
    // Only the prefix is compared, so "fa" and "fa-IR" both read network.probeUrlFa, while "en-US"
    // matches neither prefix and reads network.probeUrl below.
    if (culture.rfind("fa", 0) == 0) return Settings::GetString("network.probeUrlFa", fallback);
    if (culture.rfind("zh", 0) == 0) return Settings::GetString("network.probeUrlZh", fallback);
    return Settings::GetString("network.probeUrl", fallback);
}

bool ConnectionHandler::CheckForInternetConnection(int timeoutMs, std::optional<std::string> url) {
    if (!url) url = EndpointForCulture(platform::Services::App().UiCulture());
    if (!url || url->empty()) return false;
    return platform::Services::HttpClient().Probe(*url, timeoutMs);
}

void ConnectionHandler::CheckForInternetConnectionAsync(int timeoutMs, std::optional<std::string> url,
                                                        std::function<void(bool)> done) {
    if (!url) url = EndpointForCulture(platform::Services::App().UiCulture());
    if (!url || url->empty()) {
        // Posted instead of called here, so done runs on the main thread on this path too.
        platform::MainThread::Post([done] { done(false); });
        return;
    }
    platform::Services::HttpClient().ProbeAsync(*url, timeoutMs, std::move(done));
}

}  // namespace Quorlan
