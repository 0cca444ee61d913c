// Scene singletons and static instances.
//
// Singleton<T>::Instance() returns the stored instance; if none is stored it
// finds the first T in the scene, and if there is none it creates an object
// named after T holding a new T, and stores it. That last case means a scene
// lacks the object (or a link to it), so it logs a warning naming the type.
//
// StaticInstance<T> is the "register yourself when created" pattern: the first
// one wins, a later duplicate destroys its own object.
#pragma once

#include <string>

#include "platform/Log.h"
#include "platform/scene/Engine.h"

namespace platform {

template <class T>
class Singleton : public Component {
  public:
    static T* Instance() {
        if (T* t = stored_.Get(); t && !t->IsDestroyRequested()) return t;
        Scene& scene = Engine::Current().GetScene();
        T* found = scene.FindFirst<T>(false);
        if (!found) {
            Log::Warning(std::string("Singleton ") + T::kTypeName +
                         " was created implicitly: the scene holds no " + T::kTypeName);
            GameObject* o = scene.CreateObject(T::kTypeName);
            found = o->AddComponent<T>();
        }
        stored_ = found;
        return found;
    }
    static void Reset() { stored_.Reset(); }
    static bool Exists() { return static_cast<bool>(stored_) && !stored_->IsDestroyRequested(); }

  protected:
    // Lets a subclass claim the slot when it is created.
    void StoreAsInstance() { stored_ = static_cast<T*>(this); }

  private:
    static inline Ref<T> stored_;
};

template <class T>
class StaticInstance {
  public:
    static T* Instance() { return stored_.Get(); }
    static void ClearInstance() { stored_.Reset(); }

  protected:
    // Call from OnCreate: true when this one is the instance; a duplicate
    // destroys its own object and returns false.
    bool ClaimInstance(T* self, bool destroyDuplicate = true) {
        if (T* current = stored_.Get(); current && current != self && !current->IsDestroyRequested()) {
            if (!destroyDuplicate) {
                stored_ = self;
                return true;
            }
            Engine::Current().GetScene().Destroy(self->gameObject);
            return false;
        }
        stored_ = self;
        return true;
    }

  private:
    static inline Ref<T> stored_;
};

}  // namespace platform
