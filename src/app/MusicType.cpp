/*
 * Maps music tracks to their clip names with a switch that needs a new case for each track added.
 */
#include "app/MusicType.h"

const char* ToString(MusicType type) {
    switch (type) {
        case MusicType::Music_MainInterface:
            return "Music_MainInterface";
        case MusicType::Music_InGame:
            return "Music_InGame";
    }
    return "Unknown";
}
