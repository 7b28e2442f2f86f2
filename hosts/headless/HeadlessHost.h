#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "HostOptions.h"
#include "ScenarioCommand.h"

namespace headless {

// The game without a display, on deterministic frames: a fresh process state, the device as the
// options describe it (profile folder and its preference database, clock and zone, language,
// seed), the game booted from its first scene.
class HeadlessHost {
public:
    // Resets the process, sets up the device and asks for the first scene without stepping a
    // frame. Throws HostError for a bad profile, asset folder or zone, and PreferenceStoreError
    // for a preference database that cannot be read (left as it was).
    static void Start(const HostOptions& options);
    // Steps frames until the hall has been asked open, for at most `timeoutSeconds` of game
    // time (and ten times the frames that takes, should the game be frozen). Whether it opened.
    static bool RunToHall(double timeoutSeconds);

    // `waveshot run`: Start, RunToHall, the script, the extra seconds, the summary. Returns the
    // exit status: 0, or 1 when start-up halted, the hall never showed, the script failed or
    // the host could not start.
    static int Run(const HostOptions& options, std::ostream& out, std::ostream& err);

    // Lets a requested hall come up (its package loads first), for a few game seconds at most.
    // Empty when it showed and start-up logged no error, otherwise why not.
    static std::string ShowHall();

    // Holds the profile, starts the game, brings the hall up and runs `session` on it, then
    // resets the process. A start-up failure or an exception goes to `err` as one "waveshot:"
    // line with status 1; otherwise the status is what `session` returns.
    static int WithHall(const HostOptions& options, std::ostream& err,
                        const std::function<int()>& session);

    // `waveshot drive`: Start, RunToHall and ShowHall, then the drive protocol on `in`/`out`
    // until the input ends or a quit request. Start-up failures go to `err` with status 1.
    static int Drive(const HostOptions& options, std::istream& in, std::ostream& out,
                     std::ostream& err);

    // A script's `restart`: the game relaunched on the same profile and service, the device
    // going on as it is (its clock, zone and connection) unless `relaunch` changes it, up to the
    // hall. ScenarioError when the hall does not come up. `tracing` keeps the trace so far.
    static void Restart(HostOptions options, const ScenarioCommand::Relaunch& relaunch,
                        bool tracing);

private:
    static int Play(const HostOptions& options, std::ostream& out, std::ostream& err);
};

}  // namespace headless
