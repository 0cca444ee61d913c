#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/App.h"
#include "app/WebMain.h"
#include "platform/services/Services.h"

#ifndef __EMSCRIPTEN__
namespace {

// Where OpenGL is drawn on the CPU (Mesa's llvmpipe, on machines without a
// usable GPU), the rasteriser starts one thread per core and wakes them all
// for every frame. This game's frames are small: four threads draw a full
// frame well inside a display refresh, start faster and cost less CPU on a
// quiet screen than fifteen. Set before any thread exists (the environment
// is not safe to change later); a value the player set is kept. GPU drivers
// ignore it.
void LimitSoftwareRasteriserThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned threads = cores == 0 ? 4u : std::min(cores, 4u);
    ::setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    return app::WebMain(argc, argv);
#else
    LimitSoftwareRasteriserThreads();
    const int code = app::Main(argc, argv);
    // Everything is saved and closed. A transfer's worker still stuck (in a
    // name lookup that hangs) would meet the libraries' exit-time clean-up
    // (OpenSSL's, libcurl's, ours): end without it.
    if (platform::HttpWorkersRunning() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
#endif
}
