#pragma once

namespace platform::assets {

// How an operation of the asset store ended: None while it runs (or after it was released
// unfinished), then Succeeded or Failed.
enum class AsyncOperationStatus { None, Succeeded, Failed };

const char* ToString(AsyncOperationStatus status);

}  // namespace platform::assets
