/*
 * Maps an operation's status to the fixed text that handle descriptions print, with None for a
 * value outside the enumerators.
 */
#include "platform/assets/AsyncOperationStatus.h"

namespace platform::assets {

const char* ToString(AsyncOperationStatus status) {
    switch (status) {
        case AsyncOperationStatus::None:
            return "None";
        case AsyncOperationStatus::Succeeded:
            return "Succeeded";
        case AsyncOperationStatus::Failed:
            return "Failed";
    }
    return "None";
}

}  // namespace platform::assets
