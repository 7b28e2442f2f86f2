#pragma once

// The life of a pollable asynchronous result.
enum class AsyncState {
    Waiting = 0,
    Running = 1,
    Success = 2,
    Failed = 3,
    TimeOut = 4,
    Cancel = 5,
    Freeze = 6
};

// The enumerator's name ("Running"); "Unknown" for a value outside the enumeration.
const char* ToString(AsyncState state);
