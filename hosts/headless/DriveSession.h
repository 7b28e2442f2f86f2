#pragma once

#include <cstddef>
#include <iosfwd>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "ScenarioRunner.h"

namespace headless {

// `waveshot drive`: the game driven step by step over a line protocol, so test scripts in any
// language can play it. Each request is one JSON object on one line with a "cmd" member; each
// gets exactly one answer line, {"ok":true,...} or {"ok":false,"error":"..."}, carrying back the
// request's "id" when it has one. A malformed or unknown request gets an error answer and the
// session goes on.
//
//   {"id":1,"cmd":"until-shown","args":["0/Hall/Hallmiddle/Btn_Battle",5]}
//   {"id":2,"cmd":"tap","args":["0/Hall/Hallmiddle/Btn_Battle"]}
//   {"id":3,"cmd":"find","name":"Btn_Battle"}
//   {"id":4,"cmd":"dump","path":"0/Hall","depth":2}
//   {"id":5,"cmd":"trace","since":0}
//   {"cmd":"quit"}
//
// Every scenario-script command is a request of the same name with its arguments in "args";
// "dump", "find", "state", "trace" and "quit" are the protocol's own. The game must have been
// started (HeadlessHost::Start) before the first request.
class DriveSession {
public:
    // A request line longer than this is answered with an error without being parsed.
    static constexpr std::size_t kMaxRequestBytes = 1u << 20;
    // Elements a find or dump answers at most, so a runaway query stays readable.
    static constexpr int kMaxListed = 2000;

    DriveSession();

    // Handles one request line and returns its answer (one line of JSON, no line break).
    std::string Handle(std::string_view line);
    // Answers every line of `in` on `out` until the input ends or a quit request. The exit
    // status: 0 when every request succeeded, 1 when any failed.
    int Serve(std::istream& in, std::ostream& out);

    // How `restart` relaunches the game (see ScenarioRunner::SetRestart).
    void SetRestart(ScenarioRunner::Restart restart) { runner_.SetRestart(std::move(restart)); }

    bool finished() const { return finished_; }

private:
    std::ostringstream output_;
    ScenarioRunner runner_;
    bool finished_ = false;
    bool anyFailed_ = false;
};

}  // namespace headless
