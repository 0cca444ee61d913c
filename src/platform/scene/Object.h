// Every scene thing (objects and components) has a handle: a slot index and a
// generation. A Ref<T> keeps the handle, so it reads as null once the thing is
// destroyed, and never dangles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Handle {
    uint32_t index = 0;  // 0 is the null handle
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle_; }
    // A unique, never reused number (logging and stable ordering).
    uint64_t InstanceId() const { return instanceId_; }
    // True from the moment Destroy was called (the object lives until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }

  private:
    friend class Scene;
    friend class ObjectTable;
    Handle handle_;
    uint64_t instanceId_;
    bool destroyRequested_ = false;
};

class ObjectTable {
  public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Inline: every Ref read goes through it.
    static Object* Get(Handle h) {
        if (h.index == 0 || h.index >= count_) return nullptr;
        const Slot& slot = slots_[h.index];
        return slot.generation == h.generation ? slot.object : nullptr;
    }
    static Handle Register(Object* o);
    static void Unregister(Handle h);
    static size_t LiveCount();

  private:
    // A view of the table (owned in Object.cpp), kept current by Register;
    // zero until the first object, so it is right from the program's start.
    static inline const Slot* slots_ = nullptr;
    static inline size_t count_ = 0;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->GetHandle() : Handle{}) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        Object* o = ObjectTable::Get(handle_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(const T* p) const { return Get() == p; }
    Handle GetHandle() const { return handle_; }
    void Reset() { handle_ = {}; }

  private:
    Handle handle_;
};

}  // namespace platform
