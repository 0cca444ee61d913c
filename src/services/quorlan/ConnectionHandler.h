// The publisher SDK's connectivity probe: an HTTP GET against an endpoint
// that answers 204, chosen by the device's interface language. Every failure
// is false; nothing is logged.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Quorlan {

class ConnectionHandler {
  public:
    // Blocks the calling thread for up to timeoutMs: never call it on the frame.
    static bool CheckForInternetConnection(int timeoutMs, std::optional<std::string> url = std::nullopt);
    // The same probe on a worker; `done` runs on the main thread.
    static void CheckForInternetConnectionAsync(int timeoutMs, std::optional<std::string> url,
                                                std::function<void(bool)> done);
    // The endpoint for the installed interface culture; none when it is unknown.
    static std::optional<std::string> EndpointForCulture(const std::string& culture);
};

}  // namespace Quorlan
