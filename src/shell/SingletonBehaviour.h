// One registered instance per derived class; later duplicates remove their
// whole scene object at creation.
#pragma once

#include "engine/core.h"

template <class T>
class SingletonBehaviour : public eng::Behaviour {
public:
    static T* Instance() { return static_cast<T*>(uniqueInstance.get()); }
    static bool Exists() { return exists_ && uniqueInstance.get() != nullptr; }

protected:
    // Creation handler: derived classes that override call this first.
    void awake() override {
        SingletonBehaviour* reg = uniqueInstance.get();
        if (reg == nullptr) {
            uniqueInstance = eng::Ref<SingletonBehaviour>(this);
            registered_ = this;
            exists_ = true;
        } else if (reg != this) {
            gameObject().destroy();
        }
    }
    // Removal handler.
    void onDestroy() override {
        if (registered_ == this) {
            registered_ = nullptr;
            uniqueInstance.reset();
            exists_ = false;
        }
    }

private:
    static inline eng::Ref<SingletonBehaviour> uniqueInstance;
    static inline SingletonBehaviour* registered_ = nullptr;  // identity only, never dereferenced
    static inline bool exists_ = false;
};
