#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"

#include "platform/engine/SqlitePreferenceStore.h"

namespace preference_durability_test {

using namespace platform::engine;

namespace {

// Long enough to span pages, and self-describing so a torn value cannot pass for a whole one.
std::string ValueFor(int i) {
    std::string value = "value-" + std::to_string(i) + ":";
    while (value.size() < 3000) {
        value += static_cast<char>('a' + (i + static_cast<int>(value.size())) % 26);
    }
    return value + ":end";
}

bool ReadInt(int fd, int& out) {
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&out);
    while (got < sizeof out) {
        const ssize_t n = ::read(fd, bytes + got, sizeof out - got);
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// A writer killed with SIGKILL at an arbitrary moment keeps every write it reported as done,
// and no key ever holds a partial value.
TEST(SqlitePreferenceStore, KilledWriterKeepsEveryCompletedWrite) {
    for (const PreferenceSync sync : {PreferenceSync::Normal, PreferenceSync::Full}) {
        SCOPED_TRACE(sync == PreferenceSync::Full ? "FULL" : "NORMAL");
        TempFolder folder;
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            try {
                SqlitePreferenceStore store(folder.path(), sync);
                for (int i = 0;; ++i) {
                    store.SetString("key" + std::to_string(i % 500), ValueFor(i));
                    store.SetInt("count", i);
                    if (::write(progress[1], &i, sizeof i) != sizeof i) {
                        ::_exit(3);
                    }
                }
            } catch (...) {
                ::_exit(2);
            }
        }
        ::close(progress[1]);

        // Let it run well into its writes (and into overwriting keys), then kill it mid-stream.
        int last = -1;
        int reported = 0;
        while (reported < 900 && ReadInt(progress[0], reported)) {
            last = reported;
        }
        ::kill(child, SIGKILL);
        while (ReadInt(progress[0], reported)) {
            last = reported;  // writes finished before the kill landed
        }
        ::close(progress[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
        ASSERT_GE(last, 900);

        SqlitePreferenceStore reopened(folder.path());
        // The count write after the last report may or may not have landed: never less.
        const int count = reopened.GetInt("count", -1);
        EXPECT_GE(count, last);
        EXPECT_LE(count, last + 1);
        // Every key holds the latest value written to it, whole.
        for (int k = 0; k < 500; ++k) {
            int latest = count - ((count - k) % 500 + 500) % 500;
            const std::string key = "key" + std::to_string(k);
            const std::string got = reopened.GetString(key, "<missing>");
            if (got == ValueFor(latest + 500)) {
                latest += 500;  // the write in flight at the kill had completed
            }
            EXPECT_EQ(got, ValueFor(latest)) << key;
        }
    }
}

}  // namespace

}  // namespace preference_durability_test
