/*
 * Maps sound effects to their clip names; an effect added to the enumeration without a case here
 * yields "Unknown".
 */
#include "app/SoundType.h"

const char* ToString(SoundType type) {
    switch (type) {
        case SoundType::Sound_Button:
            return "Sound_Button";
        case SoundType::Sound_HeadShoot:
            return "Sound_HeadShoot";
        case SoundType::Sound_GetCoin:
            return "Sound_GetCoin";
        case SoundType::getReward:
            return "getReward";
    }
    return "Unknown";
}
