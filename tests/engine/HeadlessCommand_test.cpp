#include <array>
#include <cstdio>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/Version.h"

namespace {

using testing::HasSubstr;

struct Result {
    int exitCode = -1;
    std::string output;
};

// Runs the built command with `arguments`, capturing standard output and error.
Result RunCommand(const std::string& arguments) {
    Result result;
    const std::string command = std::string("'") + WAVESHOT_COMMAND + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 512> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(HeadlessCommandTest, RunPrintsVersionAndWhatTheFrameLoopDid) {
    const Result first = RunCommand("run --seconds 2 --seed 7");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_THAT(first.output, HasSubstr(std::string("waveshot ") + platform::kVersion + "\n"));
    EXPECT_THAT(first.output, HasSubstr("seed: 7\n"));
    EXPECT_THAT(first.output, HasSubstr("frames stepped: 120\n"));
    EXPECT_THAT(first.output, HasSubstr("game time: 2.000 s\n"));
    // Deterministic: the same options print the same run; another seed draws other numbers.
    EXPECT_EQ(RunCommand("run --seconds 2 --seed 7").output, first.output);
    EXPECT_NE(RunCommand("run --seconds 2 --seed 8").output, first.output);
}

TEST(HeadlessCommandTest, BadArgumentsFailWithAMessage) {
    for (const char* arguments : {"run --seconds -1", "run --seconds x", "run --bogus"}) {
        SCOPED_TRACE(arguments);
        const Result result = RunCommand(arguments);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_FALSE(result.output.empty());
    }
}

}  // namespace
