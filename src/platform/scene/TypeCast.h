// A cached dynamic_cast for the component lookups (GetComponent, FindFirst,
// FindAll). A cast from a base pointer to T always lands at the same offset
// for objects of the same most-derived type (or always fails), so the answer
// is kept per most-derived type in a small direct-mapped table and only a
// miss pays for the real dynamic_cast (whose type_info compares go through
// strcmp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace platform {

namespace detail {

struct CastEntry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool castable = false;
};

template <class T, class Base>
struct CastCache {
    static constexpr size_t kSize = 64;
    static thread_local inline CastEntry entries[kSize];
};

}  // namespace detail

// dynamic_cast<T*>(p) for a polymorphic, non-null `p`.
template <class T, class Base>
T* CachedCast(Base* p) {
    const std::type_info* type = &typeid(*p);
    auto& table = detail::CastCache<T, Base>::entries;
    size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) % detail::CastCache<T, Base>::kSize;
    detail::CastEntry& e = table[slot];
    if (e.type != type) {
        T* t = dynamic_cast<T*>(p);
        e.type = type;
        e.castable = t != nullptr;
        e.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(p) : 0;
        return t;
    }
    if (!e.castable) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(p) + e.offset);
}

}  // namespace platform
