// Writes one JSON line per physics step while a hand is dragged: the frame,
// the hand, its position, the arm's bends and the log lines of that step.
// The tool for finding where an arm went wrong.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"

namespace app {

class TraceModule : public platform::EngineModule {
  public:
    explicit TraceModule(const std::string& path);
    ~TraceModule() override;
    bool IsOpen() const { return out_.is_open(); }
    void FixedStep(float dt) override;
    size_t LinesWritten() const { return lines_; }

  private:
    std::ofstream out_;
    std::vector<std::string> pendingLog_;
    size_t lines_ = 0;
};

}  // namespace app
