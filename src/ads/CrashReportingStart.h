#pragma once

#include "platform/engine/Behaviour.h"

// Starts crash reporting at launch: the service checks (and repairs) its dependencies first; any
// answer other than available is logged as an error naming the status and crash reporting stays
// off for the run.
class CrashReportingStart : public platform::engine::Behaviour {
public:
    void Start() override;
};
