#pragma once

#include <cstddef>

namespace platform::uikit {

// Advances what moves in the UI (playing transitions, movie clips on stage) once per engine
// frame, in the routine step, by the frame's unscaled time: menus keep animating while a battle
// is frozen. Clients register while they move and leave when they stop; one added during a
// frame first moves in the next frame.
class Ticker {
public:
    class Client {
    public:
        virtual void Advance(float seconds) = 0;

    protected:
        ~Client() = default;
    };

    // Adding a client twice keeps one entry. Clients added during an advance start at the next.
    static void Add(Client* client);
    // Safe while advancing (also for the client being advanced).
    static void Remove(Client* client);
    static bool Contains(const Client* client);
    static std::size_t Count();

    // One step for every client, whenever it was added (tests and benchmarks; the frame loop
    // steps on its own).
    static void Advance(float seconds);
};

}  // namespace platform::uikit
