#include "app/App.h"
#include "app/WebMain.h"

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    return app::WebMain(argc, argv);
#else
    return app::Main(argc, argv);
#endif
}
