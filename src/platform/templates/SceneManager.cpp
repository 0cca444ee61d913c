/*
 * Switches between scenes by name, with each route ending in SwitchNow, which clears the objects
 * that are not persistent and builds the new ones. A plain load checks the file at once and queues
 * the switch; an asynchronous one queues an operation that the module's FrameBegin carries through
 * loading and, in a later frame, activation. The name of the last scene switched to is kept for
 * reloading.
 */
#include "platform/templates/SceneManager.h"

#include <vector>

#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/scene/Engine.h"

namespace platform {
namespace {

std::string g_active;

class SceneLoadModule : public EngineModule {
  public:
    std::vector<std::shared_ptr<AsyncOperation>> pending;

    void FrameBegin() override {
        // Works on a copy, because a scene started below may queue another asynchronous load and
        // so change pending during the loop.
        auto ops = pending;
        for (auto& op : ops) {
            if (op->isDone) continue;
            if (op->progress < 0.9f) {
                // Loading: read and check the file (the expensive part).
                try {
                    // The result is not kept: loading fills the template cache, where SwitchNow
                    // finds it on activation.
                    Template::Load("scenes/" + op->sceneName);
                    op->progress = 0.9f;
                } catch (const TemplateError& e) {
                    op->error = e.what();
                    op->isDone = true;
                    Log::Error(std::string("Scene could not be loaded: ") + e.what());
                }
                continue;
            }
            if (op->allowSceneActivation) {
                op->isDone = true;
                try {
                    SceneManager::SwitchNow(op->sceneName);
                    op->progress = 1.0f;
                } catch (const TemplateError& e) {
                    // The old scene is gone and the new one did not start:
                    // nothing is left to run, so the run ends with the reason.
                    op->error = e.what();
                    Application::Quit(2, "the scene " + op->sceneName + " could not be started: " + e.what());
                }
            }
        }
        std::erase_if(pending, [](auto& op) { return op->isDone; });
    }
};

SceneLoadModule& Loader() {
    Engine& e = Engine::Current();
    if (auto* m = e.GetModule<SceneLoadModule>()) return *m;
    return *e.AddModule<SceneLoadModule>();
}

}  // namespace

void SceneManager::SwitchNow(const std::string& name) {
    // Loaded before anything is cleared, so a bad file throws while the old scene is still whole.
    TemplateRef t = Template::Load("scenes/" + name);
    Scene& scene = Engine::Current().GetScene();
    scene.ClearNonPersistent();
    // Set before the objects are built, so their start-up code already sees the new name.
    g_active = name;
    try {
        InstantiateAll(*t);
    } catch (const TemplateError& e) {
        Log::Error(std::string("Scene ") + name + " failed to start: " + e.what());
        throw;
    }
}

void SceneManager::LoadScene(const std::string& name) {
    Template::Load("scenes/" + name);  // a bad file fails here, for the caller
    Engine::Current().AtNextFrameStart([name] {
        try {
            SwitchNow(name);
        } catch (const TemplateError&) {
            // logged by SwitchNow; the game keeps running
        }
    });
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    Loader().pending.push_back(op);
    return op;
}

void SceneManager::ReloadActiveScene() {
    if (!g_active.empty()) LoadScene(g_active);
}

const std::string& SceneManager::ActiveSceneName() {
    return g_active;
}

}  // namespace platform
