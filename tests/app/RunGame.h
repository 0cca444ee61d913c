// The game binary run from a test, as a player's shell would run it: its exit
// code, what it wrote on stderr and how long it took.
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"

namespace app_test {

struct Result {
    int code;  // 124: still running when the guard's minute was up
    std::string err;
    double seconds;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the game with `args` under a one-minute guard: a run that hangs is
// killed and reported as 124 instead of holding the suite. `env` is put
// before the command ("NAME=value ..." or "-u NAME ..."); the player's
// LONGREACH_DATA_DIR never reaches the run.
inline Result RunGame(const std::string& args, const std::string& env = "") {
    const std::string errFile = testing_support::MakeTempDir("run-game-err") + "/err.txt";
    const std::string cmd = "env -u LONGREACH_DATA_DIR " + env + " timeout -s KILL 60 " +
                            std::string(LONGREACH_TEST_BINARY) + " " + args + " 2>" + errFile + " >/dev/null";
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == 128 + 9 || code == 137) code = 124;
    return {code, Slurp(errFile), seconds};
}

}  // namespace app_test
