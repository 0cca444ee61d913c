#include "platform/render/DrawRegistry.h"

#include <memory>
#include <unordered_map>

namespace platform {
namespace {

struct Entry {
    std::type_index type;
    std::function<bool(const Component&)> matches;
    DrawRegistry::DrawFn draw;
};

struct Tables {
    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<std::type_index, const Entry*> byType;  // resolved dynamic types (null: draws nothing)
    std::vector<DrawRegistry::PassFn> passes;
};

Tables& T() {
    static Tables tables;
    return tables;
}

}  // namespace

void DrawRegistry::AddEntry(std::type_index type, std::function<bool(const Component&)> matches,
                            DrawFn draw) {
    T().entries.push_back(std::make_unique<Entry>(Entry{type, std::move(matches), std::move(draw)}));
    T().byType.clear();
}

bool DrawRegistry::AddPass(PassFn pass) {
    T().passes.push_back(std::move(pass));
    return true;
}

const DrawRegistry::DrawFn* DrawRegistry::Find(const Component& c) {
    Tables& t = T();
    const std::type_index type(typeid(c));
    auto it = t.byType.find(type);
    if (it == t.byType.end()) {
        const Entry* found = nullptr;
        for (const auto& e : t.entries)
            if (e->type == type) found = e.get();
        if (!found)
            for (const auto& e : t.entries)
                if (e->matches(c)) {
                    found = e.get();
                    break;
                }
        it = t.byType.emplace(type, found).first;
    }
    return it->second ? &it->second->draw : nullptr;
}

const std::vector<DrawRegistry::PassFn>& DrawRegistry::Passes() {
    return T().passes;
}

}  // namespace platform
