// The game's command line and its run: headless (fixed frame time, no
// window, no sound device) or in a window. Used by main() and by tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/input/ChapterPick.h"

namespace platform {
class Engine;
class GameObject;
struct Replay;
}  // namespace platform

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<int> frames;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 0;
    std::string dataDir;
    std::optional<platform::ChapterPick> chapter;  // by file name or index
    bool chapterFromReplay = false;                // the chapter is the replay's own (not given by --chapter)
    std::string reportFile;
    std::string replayFile;
    std::string traceFile;
    std::string screenshotFile;
    std::optional<int> addMoney;
    std::optional<int> notification;             // the app was opened from this notification
    std::optional<platform::LocalDateTime> now;  // the local clock, frozen for the run
};

// Parses arguments; returns an error text for bad ones.
std::optional<std::string> ParseArgs(const std::vector<std::string>& args, Options& out);
std::string HelpText();

// The platform modules of a game run, in frame order (the app and scenario tests use it).
void AddGameModules(platform::Engine& engine, bool headless, const platform::Replay* replay);
// The press rule between overlapping colliders: the one drawn on top (the
// highest sprite sorting order on its object) takes the press, the newest on
// a tie. Hands draw above pins, so a finger on a hand over a pin takes the hand.
int PressOrder(const platform::GameObject& o);

// Runs the game; returns the process exit code (0 a run, 1 the player's files
// could not be read or saved or another game uses them, 2 bad arguments or data).
int Run(const Options& options);
int Main(int argc, char** argv);

}  // namespace app
