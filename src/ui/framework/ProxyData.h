#pragma once

// An optional argument of an open request, handed to the screen's mediator.
class ProxyData {
public:
    int mainIndex = 0;
    // 1: opened from the hall (the weapons screen returns there on back).
    int backType = 0;
};
