#pragma once

// A reward to pay out: an item of the item table (`ItemInfo.uniqueId`) and how many.
struct Award {
    int id = 0;
    int count = 0;
};
