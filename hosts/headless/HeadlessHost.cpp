/*
 * Boots the game without a display and takes it from process reset to an open hall, then hands it
 * to a script or a drive session. Run and WithHall each hold the profile lock around the whole
 * launch and reset the process before letting it go. Both go through Start, RunToHall and ShowHall
 * in that order, and Restart repeats the three inside a running session. The engine's clock,
 * preferences and frame loop are process-wide state, so one game runs at a time.
 */
#include "HeadlessHost.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "BackendWiring.h"
#include "DriveSession.h"
#include "GameTimeWait.h"
#include "HostError.h"
#include "LogBook.h"
#include "ProfileLock.h"
#include "RunSummary.h"
#include "ScenarioError.h"
#include "ScenarioRunner.h"
#include "ScreenProbe.h"
#include "TraceFile.h"
#include "app/GameBoot.h"
#include "app/Main.h"
#include "ui/framework/UINames.h"

#include "platform/Version.h"
#include "platform/engine/Application.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Process.h"
#include "platform/engine/Random.h"
#include "platform/engine/SqlitePreferenceStore.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"

namespace headless {

namespace {

using platform::engine::FrameLoop;

// Seconds a requested hall is given to come up before the run goes on regardless.
constexpr double kHallShowSeconds = 5.0;

// Why the hall did not open: the reason start-up halted when it did (an asset that did not
// arrive, a table that does not read), otherwise a pointer to the log.
std::string HallMissing() {
    // The instance is tested first because a start-up that failed early may not have made one.
    if (Main::instance != nullptr && Main::instance->halted()) {
        return "the hall did not open: start-up halted: " + Main::instance->haltReason();
    }
    return "the hall did not open; see the errors above";
}

}  // namespace

void HeadlessHost::Start(const HostOptions& options) {
    using namespace platform::engine;
    // Comes before any device setting, so a relaunch sets up its device on a reset process and not
    // on top of the previous launch.
    Process::Reset();
    // From the first line of start-up, so scripts and drive sessions can check boot's log.
    LogBook::Open();

    std::error_code error;
    if (!std::filesystem::is_directory(options.assets, error)) {
        throw HostError("no asset folder at " + options.assets.string() +
                        " (build the content, or pass --assets)");
    }
    // The error code is tested rather than the return value, which is also false when the folder
    // already exists.
    std::filesystem::create_directories(options.profile, error);
    if (error) {
        throw HostError("cannot create the profile folder " + options.profile.string() + ": " +
                        error.message());
    }
    // Rethrown as HostError, so callers see a bad zone as the same kind of failure as a bad
    // folder.
    try {
        Clock::SetLocalZone(options.timeZone);
    } catch (const TimeZoneError& zoneError) {
        throw HostError(zoneError.what());
    }
    // Must follow SetLocalZone, since a time without an offset is read in the clock's zone: 08:30
    // under CST-8 is 00:30 UTC, but under UTC0 it would be 08:30 UTC.
    if (options.now) {
        options.now->ApplyToClock();
    }
    Random::InitState(static_cast<int>(options.seed));
    FrameLoop::SetFrameDelta(options.frameDelta);
    Application::SetPersistentDataPath(options.profile.string());
    PlayerPrefs::Install(std::make_shared<SqlitePreferenceStore>(options.profile));
    SystemInfo::SetDeviceUniqueIdentifier(
        BackendWiring::DeviceId(options.profile, options.deviceId));
    BackendWiring::Install(options);
    if (!options.network) {
        Application::SetInternetReachability(NetworkReachability::NotReachable);
    }

    // Preparing the boot steps no frame; the game first advances when the caller runs RunToHall.
    GameBoot::Options boot;
    boot.assetRoot = options.assets.string();
    boot.language = options.language;
    GameBoot::Prepare(boot);
}

// The condition is tested before any step, so a hall already asked open returns true at once. An
// exception thrown by the game during a frame passes through to the caller.
bool HeadlessHost::RunToHall(double timeoutSeconds) {
    return GameTimeWait::Until(timeoutSeconds, [] { return GameBoot::HallOpened(); });
}

int HeadlessHost::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
    // Taken before Play touches the profile and released when this function returns, which is
    // after the reset has closed the preference database.
    std::unique_ptr<ProfileLock> lock;
    try {
        lock = std::make_unique<ProfileLock>(options.profile);
    } catch (const HostError& error) {
        err << "waveshot: " << error.what() << "\n";
        return 1;
    }
    const int status = Play(options, out, err);
    // Tear the game down (closing the preference database) while the statics it uses are
    // still alive, and before the profile is let go.
    platform::engine::Process::Reset();
    return status;
}

// Waits for the view itself, whereas RunToHall ends as soon as the hall is asked open. An
// exception becomes part of the returned text, so callers handle a throw and a hall that stays
// hidden alike.
std::string HeadlessHost::ShowHall() {
    try {
        GameTimeWait::Until(kHallShowSeconds,
                            [] { return ScreenProbe::IsShown(UINames::HALL_UI); });
    } catch (const std::exception& error) {
        return std::string("the game threw: ") + error.what();
    }
    return ScreenProbe::IsShown(UINames::HALL_UI)
               ? std::string()
               : "the hall was asked open but never showed; see the errors above";
}

int HeadlessHost::WithHall(const HostOptions& options, std::ostream& err,
                           const std::function<int()>& session) {
    // Declared outside the try block so that the lock outlives an exception and is still held
    // during the reset below. Status starts at 1, so a path that never reaches `session` reports
    // failure.
    std::unique_ptr<ProfileLock> lock;
    int status = 1;
    try {
        lock = std::make_unique<ProfileLock>(options.profile);
        Start(options);
        platform::engine::Debug::SetEcho(true, platform::engine::LogLevel::Warning);
        const std::string why = RunToHall(options.hallTimeout) ? ShowHall() : HallMissing();
        if (why.empty()) {
            status = session();
        } else {
            err << "waveshot: " << why << "\n";
        }
    } catch (const std::exception& error) {
        err << "waveshot: " << error.what() << "\n";
    }
    platform::engine::Process::Reset();
    return status;
}

void HeadlessHost::Restart(HostOptions options, const ScenarioCommand::Relaunch& relaunch,
                           bool tracing) {
    using namespace platform::engine;
    // The clock, zone and connection are read from the running device here because Start resets
    // the process and sets them anew. The language falls back to the one in `options` instead.
    // `options` is a copy, so the caller's launch settings stay unchanged for the next restart.
    const std::int64_t now = Clock::UtcNowMilliseconds();
    options.timeZone = relaunch.timeZone.value_or(Clock::LocalZone().Rule());
    options.now = relaunch.clock;
    options.language = relaunch.language.value_or(options.language);
    options.network = relaunch.network.value_or(Application::internetReachability() !=
                                                NetworkReachability::NotReachable);
    if (tracing) {
        TraceFile::KeepLaunch();
    }
    if (!options.now) {
        // The device's clock runs on across the relaunch, so day-based rewards see the time
        // that passed.
        IsoTime goingOn;
        // UTC fields with offset 0 name an instant, so a new zone in `relaunch` does not shift it:
        // 00:30 UTC stays that moment and reads 08:30 under CST-8.
        goingOn.fields = CivilTime::FromMilliseconds(now);
        goingOn.utcOffsetSeconds = 0;
        options.now = goingOn;
    }
    // Turned into ScenarioError like the two hall failures below, so the command that asked for
    // the restart fails with a reason.
    try {
        Start(options);
    } catch (const std::exception& error) {
        throw ScenarioError(std::string("the relaunch failed: ") + error.what());
    }
    if (tracing) {
        TraceFile::Begin();
    }
    Debug::SetEcho(true, LogLevel::Warning);
    if (!RunToHall(options.hallTimeout)) {
        throw ScenarioError(HallMissing());
    }
    if (const std::string why = ShowHall(); !why.empty()) {
        throw ScenarioError(why);
    }
}

int HeadlessHost::Drive(const HostOptions& options, std::istream& in, std::ostream& out,
                        std::ostream& err) {
    // The restart callback holds its own copy of the options, and what Serve returns becomes the
    // exit status.
    return WithHall(options, err, [&options, &in, &out] {
        DriveSession session;
        session.SetRestart([options](const ScenarioCommand::Relaunch& relaunch) {
            Restart(options, relaunch, false);
        });
        return session.Serve(in, out);
    });
}

int HeadlessHost::Play(const HostOptions& options, std::ostream& out, std::ostream& err) {
    using namespace platform::engine;
    // Log lines join the trace only when a trace file is asked for.
    std::optional<TraceFile> traceFile;
    if (!options.traceFile.empty()) {
        traceFile.emplace();
    }
    // The whole script is read first, so a typo stops the run before the game starts.
    ScenarioRunner runner(out);
    // Captures `options` by reference, which holds because the runner is local and ends before
    // Play returns.
    runner.SetRestart(
        [&options, tracing = traceFile.has_value()](const ScenarioCommand::Relaunch& relaunch) {
            Restart(options, relaunch, tracing);
        });
    if (!options.script.empty() && !runner.LoadFile(options.script)) {
        err << "waveshot: " << runner.error() << "\n";
        return 1;
    }
    try {
        Start(options);
        if (traceFile) {
            TraceFile::Begin();
        }
    } catch (const std::exception& error) {
        err << "waveshot: " << error.what() << "\n";
        return 1;
    }
    Debug::SetEcho(true, LogLevel::Warning);

    out << "waveshot " << platform::kVersion << "\n";
    out << "profile: " << options.profile.string() << "\n";
    out << "seed: " << options.seed << "\n";
    out << "language: " << ToString(options.language) << "\n";
    out << "clock: " << IsoTime::Format(Clock::LocalNow()) << " " << Clock::LocalZone().Rule()
        << "\n";
    out.flush();

    RunSummary summary;
    bool opened = false;
    try {
        // A throw leaves `opened` false, so the run still goes on to print the summary and a
        // second error line below.
        opened = RunToHall(options.hallTimeout);
    } catch (const std::exception& error) {
        err << "waveshot: start-up threw: " << error.what() << "\n";
    }
    summary = RunSummary::Collect();
    if (opened) {
        summary.hallGameTime = Time::timeAsDouble();
        summary.hallFrame = FrameLoop::framesStepped();
    }
    // Flushed at once: the start-up benchmark times the run up to this line.
    summary.PrintHall(out);
    out.flush();
    if (!opened) {
        summary.Print(out);
        err << "waveshot: " << HallMissing() << "\n";
        return 1;
    }

    // The view follows the request once its package has loaded; let it come up, so that the
    // summary and the script see the hall a player sees.
    int status = 0;
    // From here a failure sets status to 1 instead of returning: the script and the extra seconds
    // are skipped, while `afterScript`, the summary and the trace still get their turn.
    if (const std::string why = ShowHall(); !why.empty()) {
        err << "waveshot: " << why << "\n";
        status = 1;
    }
    if (status == 0 && !options.script.empty()) {
        if (runner.Run()) {
            out << "script: " << options.script.filename().string() << ": " << runner.commandsRun()
                << " commands passed\n";
        } else {
            err << "waveshot: " << runner.error() << "\n";
            status = 1;
        }
    }
    // The frame limit bounds the wait if game time is slowed or frozen: 2 game seconds take about
    // 120 frames at 1/60, so some 1210 may be stepped.
    if (status == 0 && options.seconds > 0.0) {
        try {
            FrameLoop::RunForGameTime(options.seconds, GameTimeWait::FrameLimit(options.seconds));
        } catch (const std::exception& error) {
            err << "waveshot: the game threw: " << error.what() << "\n";
            status = 1;
        }
    }

    // Runs even when the hall or the script failed, as long as the hall was asked open.
    if (options.afterScript) {
        try {
            options.afterScript();
        } catch (const std::exception& error) {
            err << "waveshot: " << error.what() << "\n";
            status = 1;
        }
    }

    // Collected anew to include what the script and extra seconds did; the hall's time and frame
    // are carried over from the moment it opened.
    RunSummary end = RunSummary::Collect();
    end.hallGameTime = summary.hallGameTime;
    end.hallFrame = summary.hallFrame;
    end.Print(out);
    out.flush();
    // Written last, after the summary is flushed; a failed write turns an otherwise good run into
    // status 1.
    if (!options.traceFile.empty()) {
        if (std::string error; !TraceFile::Write(options.traceFile, error)) {
            err << "waveshot: " << error << "\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace headless
