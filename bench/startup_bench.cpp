// Wall time from starting the command to the hall being asked open, headless: the splash and
// loading bars' ten-odd game seconds are simulated frames, not waited. Each iteration also
// times the baseline, merely starting the same executable (`waveshot --version`), so the ratio
// compares like with like on this machine:
//   hall_ms   process start -> the "hall opened:" line on its standard output
//   start_ms  process start -> exit of `waveshot --version`
//   ratio     hall_ms / start_ms
// Arg 0 boots a fresh profile (the preference database is created), arg 1 an existing one.
// The command is <build>/hosts/headless/waveshot, found from this program's own folder
// (<build>/bench), or $WAVESHOT_COMMAND.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string CommandPath() {
    if (const char* path = std::getenv("WAVESHOT_COMMAND"); path != nullptr && *path != '\0') {
        return path;
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "hosts" / "headless" / "waveshot").string();
}

// Starts `arguments` with standard output on a pipe (standard error discarded) and returns the
// seconds until `line` starts a line of the output (or, for an empty `line`, until exit). Throws
// when the process cannot start, never prints the line or fails.
double TimeUntil(const std::vector<std::string>& arguments, const std::string& line) {
    int fds[2];
    if (::pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start " + arguments[0]);
    }

    std::string output;
    double seconds = -1.0;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(n));
        if (seconds < 0.0 && !line.empty() &&
            (output.starts_with(line) || output.find("\n" + line) != std::string::npos)) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (line.empty()) {
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || seconds < 0.0) {
        throw std::runtime_error(arguments[0] + " failed:\n" + output);
    }
    return seconds;
}

void BM_StartupToHall(benchmark::State& state) {
    const std::string command = CommandPath();
    const bool existingProfile = state.range(0) != 0;
    const std::filesystem::path profile = std::filesystem::temp_directory_path() /
                                          ("waveshot-startup-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(profile);
    const std::vector<std::string> run = {command,          "run",      "--profile",
                                          profile.string(), "--assets", WAVESHOT_ASSET_DIR};
    double hallTotal = 0.0;
    double startTotal = 0.0;
    try {
        if (existingProfile) {
            TimeUntil(run, "hall opened:");
        }
        for (auto _ : state) {
            if (!existingProfile) {
                std::filesystem::remove_all(profile);
            }
            const double start = TimeUntil({command, "--version"}, "");
            const double hall = TimeUntil(run, "hall opened:");
            state.SetIterationTime(hall);
            startTotal += start;
            hallTotal += hall;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    std::filesystem::remove_all(profile);
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && startTotal > 0.0) {
        state.counters["hall_ms"] = hallTotal / n * 1e3;
        state.counters["start_ms"] = startTotal / n * 1e3;
        state.counters["ratio"] = hallTotal / startTotal;
    }
}

}  // namespace

BENCHMARK(BM_StartupToHall)
    ->ArgName("existing_profile")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
