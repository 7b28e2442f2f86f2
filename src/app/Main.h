#pragma once

#include <memory>
#include <string>

#include "core/events/BehaviourEvent.h"

#include "platform/engine/Routine.h"

class VelaEngine;

// The entry behaviour of the "Start" scene: runs the start-up initiators and keeps the loading
// screen up until overall progress has reached 0.9 and at least `_bannarShowTime` seconds have
// passed; then closes it, starts the lobby music and opens the hall. A failed asset halts
// start-up with the loading screen up.
class Main : public BehaviourEvent {
public:
    static constexpr float kProgressThreshold = 0.9f;

    // The newest entry behaviour; null when none lives.
    static Main* instance;

    Main();
    ~Main() override;

    // Makes the boot object when there is none (launching straight into "Start") and survives
    // scene changes.
    void Awake() override;
    // Caps the frame rate, then runs Init.
    void Start() override;
    void OnDestroy() override;

    // Builds the engine with the four initiators, listens to it, starts it and starts the
    // loading-screen routine.
    void Init();

    std::shared_ptr<VelaEngine> __engine;
    // When the loading-screen routine started.
    float time = 0.0f;
    float _bannarShowTime = 5.0f;
    // The last overall progress the engine reported.
    float progress = 0.0f;

    // An initiator reported an error: start-up stays halted with the loading screen up, even
    // when progress had already passed the threshold (the last asset failing).
    bool halted() const { return halted_; }
    // What halted it (the first error reported), empty while it has not halted.
    const std::string& haltReason() const { return haltReason_; }

private:
    void OnEngineComplete();
    void OnEngineProgress(float value);
    void OnEngineError(const std::string& msg);
    platform::engine::Routine LoadingRoutine();
    // Leaves for a newer entry behaviour: stops its routine, lets go of its engine and goes.
    void Retire();

    bool halted_ = false;
    std::string haltReason_;
};
