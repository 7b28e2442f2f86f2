/*
 * Gives engine tests a component that writes its lifecycle hooks into one list, so that the order
 * of calls can be compared across objects. The list lives as long as the process, so a test that
 * compares all of it calls ClearCalls first.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"

namespace enginetest {

// Shared log of lifecycle calls, as "tag:Hook" lines.
inline std::vector<std::string>& Calls() {
    // A local static in an inline function, so all source files that include this header share one
    // list.
    static std::vector<std::string> calls;
    return calls;
}

inline void ClearCalls() {
    Calls().clear();
}

// Records every lifecycle hook under its tag.
class Recorder : public platform::engine::Behaviour {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Counted even when recordUpdates is off, which keeps per-frame lines out of the log by
        // default.
        ++updates;
        if (recordUpdates) {
            Note("Update");
        }
    }
    void LateUpdate() override {
        if (recordUpdates) {
            Note("LateUpdate");
        }
    }
    // Counted only; recordUpdates does not add it to the log.
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    int updates = 0;
    int fixedUpdates = 0;
    bool recordUpdates = false;

private:
    void Note(const char* hook) { Calls().push_back(tag_ + ":" + hook); }
    std::string tag_;
};

}  // namespace enginetest
