#pragma once

namespace server::http {

// What the server asks of every open connection when it stops.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    // Closes the connection if it is waiting for a new request; a connection in the middle of
    // one finishes it and closes after its answer.
    virtual void StopIfIdle() = 0;
};

}  // namespace server::http
