// Starts a shipped replay's chapter in the game scene with the game's own
// modules, as the command line does, for tests that then run frames.
#pragma once

#include <optional>
#include <string>

#include "ServiceFakes.h"
#include "app/App.h"
#include "app/GameSession.h"
#include "platform/Files.h"
#include "platform/input/Replay.h"
#include "platform/scene/Engine.h"

namespace testing_support {

// Loads data/replays/<name>.json into `replay`, adds the modules to `engine`
// and starts `session` on the replay's chapter; an error text when it fails.
inline std::optional<std::string> StartReplay(platform::Engine& engine, const std::string& name,
                                              platform::Replay& replay, app::GameSession& session) {
    // The chapter alone: the outside services are quiet fakes (no ads, no network).
    InstallFakes();
    replay = platform::Replay::Load(platform::Files::AssetPath("replays/" + name + ".json"));
    app::AddGameModules(engine, true, &replay);
    app::Options options;
    options.headless = true;
    options.chapter = replay.chapter;
    session.expect = replay.expect;
    return session.Start(options);
}

}  // namespace testing_support
