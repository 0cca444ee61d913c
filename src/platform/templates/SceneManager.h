// Scenes by name (data/scenes/<name>.json): switching replaces every object
// not marked persistent; the switch applies at the start of the next frame.
// Asynchronous loads report progress and may hold back activation: the
// progress stays at 0.9 while activation is held.
#pragma once

#include <memory>
#include <string>

#include "platform/templates/Template.h"

namespace platform {

struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string sceneName;
    std::string error;  // set when the scene failed to load
};

class SceneManager {
  public:
    // Throws TemplateError now when the scene file is bad; switches next frame.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static void ReloadActiveScene();
    static const std::string& ActiveSceneName();
    // Replaces the scene at once (start-up, tests).
    static void SwitchNow(const std::string& name);
};

}  // namespace platform
