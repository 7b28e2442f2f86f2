#pragma once

#include <memory>

#include "platform/engine/Process.h"

// A lazily created single plain object: `class Global : public Singleton<Global>`.
// Init() of T runs right after T is constructed, by the creator (a virtual call from the base
// constructor would not reach T). T needs a parameterless constructor; a protected one works
// with `friend class Singleton<T>;`. A process reset releases the instance.
template <typename T>
class Singleton {
public:
    virtual ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T& Instance() {
        if (_instance == nullptr) {
            RegisterResetOnce();
            // Stored before Init(), so an Init() that reaches Instance() gets this object.
            _instance.reset(new T());
            _instance->Init();
        }
        return *_instance;
    }
    static T& instance() { return Instance(); }
    static bool hasInstance() { return _instance != nullptr; }

    // Disposes the instance, if any, and forgets it; the next access creates a new one.
    // @warning References to the released instance dangle.
    static void Release() {
        if (_instance != nullptr) {
            _instance->Dispose();
            _instance.reset();
        }
    }

    virtual void Dispose() { isReleased = true; }
    virtual void Init() {}

    bool isReleased = false;

protected:
    Singleton() = default;

private:
    static void RegisterResetOnce() {
        static const bool registered = [] {
            platform::engine::Process::OnReset([] { Release(); });
            return true;
        }();
        (void)registered;
    }

    static inline std::unique_ptr<T> _instance;
};
