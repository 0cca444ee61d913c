/*
 * Gives every Object a handle through a slot table and resolves handles safely after death.
 * Object's constructor registers itself and its destructor unregisters. Freed slots are reused,
 * last freed first, and the generation tells old holders from new.
 */
#include "platform/scene/Object.h"

namespace platform {
namespace {
using Slot = ObjectTable::Slot;
std::vector<Slot>& Slots() {
    // Slot 0 stays empty: the null handle. Never freed, so the inline view
    // stays valid for handles read while statics are torn down.
    static auto* slots = new std::vector<Slot>(1);
    return *slots;
}
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}
size_t g_live = 0;
uint64_t g_nextId = 1;
}  // namespace

Object::Object() : instanceId_(g_nextId++) {
    handle_ = ObjectTable::Register(this);
}
Object::~Object() {
    ObjectTable::Unregister(handle_);
}

Handle ObjectTable::Register(Object* o) {
    auto& s = Slots();
    auto& f = FreeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].object = o;
    // Growing the vector can move the slots, so the view that Get reads is refreshed here.
    slots_ = s.data();
    count_ = s.size();
    ++g_live;
    return {index, s[index].generation};
}

void ObjectTable::Unregister(Handle h) {
    auto& s = Slots();
    if (h.index == 0 || h.index >= s.size()) return;
    Slot& slot = s[h.index];
    if (slot.generation != h.generation || !slot.object) return;
    slot.object = nullptr;
    // After slot 5 generation 1 is freed, its next owner gets {5, 2}, and {5, 1} reads null.
    ++slot.generation;
    FreeList().push_back(h.index);
    --g_live;
}

size_t ObjectTable::LiveCount() {
    return g_live;
}

}  // namespace platform
