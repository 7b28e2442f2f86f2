/*
 * Maps each state to a fixed string literal, so callers need not free the result; a value cast
 * from outside the enumeration falls past the switch to "Unknown".
 */
#include "app/AsyncState.h"

const char* ToString(AsyncState state) {
    switch (state) {
        case AsyncState::Waiting:
            return "Waiting";
        case AsyncState::Running:
            return "Running";
        case AsyncState::Success:
            return "Success";
        case AsyncState::Failed:
            return "Failed";
        case AsyncState::TimeOut:
            return "TimeOut";
        case AsyncState::Cancel:
            return "Cancel";
        case AsyncState::Freeze:
            return "Freeze";
    }
    return "Unknown";
}
