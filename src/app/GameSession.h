// One run of the game scene from the command line: load the scene, start the
// chapter, feed input, and write the end-state report.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/App.h"

namespace app {

class GameSession {
  public:
    // Loads the game scene and starts play; an error text for bad data.
    std::optional<std::string> Start(const Options& options);
    // The scene a run without --chapter starts in.
    static constexpr const char* kFirstScene = "splash";
    void BeforeFrame(int frame);
    void AfterFrame(int frame);
    bool Finished() const { return false; }
    // Writes the report if asked; returns the exit code.
    int Finish(const Options& options);

    nlohmann::json BuildReport() const;
    // Which screen shows: "splash", "home", "level", "complete", "fail",
    // "settings", "newSkinPopup" ("none" before any scene).
    static std::string Screen();
    int framesRun = 0;
    std::string expect;  // a replay's expected end: "complete", "failed" or "playing"
};

}  // namespace app
