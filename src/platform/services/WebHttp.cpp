// The browser build's HTTP driver (the libcurl one is not built there). A
// page that loaded is online as far as the browser knows, so a probe asks
// the browser (navigator.onLine); JSON posts are not made from the page and
// always end in their error handler, on the main thread, like a failed
// transfer.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/Log.h"
#include "platform/services/MainThread.h"
#include "platform/services/Services.h"

namespace platform {
namespace {

// clang-format off
EM_JS(int, longreach_js_http_online, (), {
    return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0;
});
// clang-format on

class WebHttp : public Http {
  public:
    void PostJson(const std::string& url, const std::string&, const HttpOptions&,
                  std::function<void(const HttpResponse&)>,
                  std::function<void(const std::string& error)> onError) override {
        MainThread::Post([url, onError] {
            if (onError) onError("HTTP requests are not made from the browser build (" + url + ")");
        });
    }
    bool Probe(const std::string&, long) override { return longreach_js_http_online() != 0; }
    void ProbeAsync(const std::string& url, long timeoutMs, std::function<void(bool)> done) override {
        bool online = Probe(url, timeoutMs);
        MainThread::Post([online, done] {
            if (done) done(online);
        });
    }
};

}  // namespace

void HoldHttpStart() {}
void ReleaseHttpStart(bool) {}
int HttpWorkersRunning() {
    return 0;
}

std::unique_ptr<Http> MakeHttpClient() {
    return std::make_unique<WebHttp>();
}

}  // namespace platform
#endif
