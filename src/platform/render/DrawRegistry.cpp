/*
 * Keeps the draw functions and scene passes that registration adds, and hands them to whoever
 * builds the frame.
 */
#include "platform/render/DrawRegistry.h"

namespace platform {
namespace {

struct Tables {
    TypeTable<DrawRegistry::DrawFn> draws;
    std::vector<DrawRegistry::PassFn> passes;
};

// Built on the first call, so LR_DRAW's static initialisers can register in any order across
// source files.
Tables& T() {
    static Tables tables;
    return tables;
}

}  // namespace

void DrawRegistry::AddEntry(std::type_index type, std::function<bool(const Component&)> matches,
                            DrawFn draw) {
    T().draws.Add(type, std::move(matches), std::move(draw));
}

bool DrawRegistry::AddPass(PassFn pass) {
    T().passes.push_back(std::move(pass));
    return true;
}

const DrawRegistry::DrawFn* DrawRegistry::Find(const Component& c) {
    return T().draws.Find(c);
}

const std::vector<DrawRegistry::PassFn>& DrawRegistry::Passes() {
    return T().passes;
}

}  // namespace platform
