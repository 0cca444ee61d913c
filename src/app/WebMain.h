// The browser's entry point: the persistent folder is loaded from IndexedDB,
// then the page's frame callback runs the game one GameRun::Step at a time.
#pragma once

namespace app {

int WebMain(int argc, char** argv);

}  // namespace app
