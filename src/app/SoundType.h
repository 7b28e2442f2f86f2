#pragma once

// Short effects; each plays the clip named like its enumerator.
enum class SoundType { Sound_Button = 0, Sound_HeadShoot = 1, Sound_GetCoin = 2, getReward = 3 };

// The enumerator's name, which is also the effect's clip name; "Unknown" outside the
// enumeration.
const char* ToString(SoundType type);
