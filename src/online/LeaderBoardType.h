#pragma once

// Which downloaded board an operation means.
enum class LeaderBoardType : int {
    Null = 0,
    HeadShot = 1,
    Kill = 2,
};
