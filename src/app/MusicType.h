#pragma once

// Background tracks; each plays the clip named like its enumerator.
enum class MusicType { Music_MainInterface = 0, Music_InGame = 1 };

// The enumerator's name, which is also the track's clip name; "Unknown" outside the
// enumeration.
const char* ToString(MusicType type);
