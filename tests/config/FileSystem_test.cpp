// The file-system facade and the registry's use of the data folder.

#include "platform/engine/FileSystem.h"

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "config/DictManager.h"
#include "config/ItemInfo.h"

#include "platform/engine/Application.h"
#include "platform/engine/Process.h"

namespace file_system_test {

namespace {

using platform::engine::FileSystem;
using platform::engine::FileSystemError;
using testing::HasSubstr;

// Gives each test its own empty folder on the real disk and removes it afterwards.
class FileSystemTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running at the same time
        // out of each other's folders.
        root_ = (std::filesystem::temp_directory_path() /
                 ("waveshot_fs_" + std::to_string(::getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
        // A crashed run may have left a folder behind under a reused process id, so it is emptied
        // before use. Removing a path that does not exist is not an error.
        std::filesystem::remove_all(root_);
        FileSystem::CreateDirectories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string root_;
};

TEST_F(FileSystemTest, WriteReadListDelete) {
    // Neither a nor b exists yet, so the write has to create the parent folders itself.
    const std::string file = root_ + "/a/b/data.bin";
    // The zeros inside and at the end would be lost if the content were handled as a C string.
    const FileSystem::Bytes bytes = {0, 1, 2, 255, 0};
    FileSystem::WriteAllBytesAtomic(file, bytes);
    EXPECT_EQ(FileSystem::ReadAllBytes(file), bytes);
    EXPECT_TRUE(FileSystem::IsFile(file));
    EXPECT_TRUE(FileSystem::IsDirectory(root_ + "/a/b"));

    // Writing to an existing file replaces all of its content.
    FileSystem::WriteAllTextAtomic(file, "replaced");
    EXPECT_EQ(FileSystem::ReadAllText(file), "replaced");
    FileSystem::WriteAllTextAtomic(root_ + "/a/b/empty", "");
    EXPECT_TRUE(FileSystem::ReadAllBytes(root_ + "/a/b/empty").empty());
    // No temporary file is left beside the target.
    EXPECT_EQ(FileSystem::ListDirectory(root_ + "/a/b"),
              (std::vector<std::string>{"data.bin", "empty"}));

    // Deletes the folder with everything in it. A second call returns false instead of throwing,
    // so callers need not check first.
    EXPECT_TRUE(FileSystem::Delete(root_ + "/a"));
    EXPECT_FALSE(FileSystem::Exists(file));
    EXPECT_FALSE(FileSystem::Delete(root_ + "/a"));
}

TEST_F(FileSystemTest, FailuresNameThePath) {
    // The path has to appear in the message, as it is the only clue to which file failed.
    EXPECT_THAT([&] { FileSystem::ReadAllBytes(root_ + "/missing"); },
                testing::ThrowsMessage<FileSystemError>(HasSubstr(root_ + "/missing")));
    // A folder exists but cannot be read as a file, which must be an error and not an empty
    // result.
    EXPECT_THROW(FileSystem::ReadAllBytes(root_), FileSystemError);
    EXPECT_THROW(FileSystem::ListDirectory(root_ + "/missing"), FileSystemError);
    FileSystem::WriteAllTextAtomic(root_ + "/file", "x");
    EXPECT_THROW(FileSystem::CreateDirectories(root_ + "/file"), FileSystemError);
    // The parent here is a regular file, so no folder can be made to hold the target.
    EXPECT_THROW(FileSystem::WriteAllTextAtomic(root_ + "/file/inside", "y"), FileSystemError);
    // A failed write leaves the earlier content whole.
    FileSystem::CreateDirectories(root_ + "/folder");
    // The target is an existing folder. The write must fail without removing it, although
    // replacing a file is allowed.
    EXPECT_THROW(FileSystem::WriteAllTextAtomic(root_ + "/folder", "y"), FileSystemError);
    EXPECT_TRUE(FileSystem::IsDirectory(root_ + "/folder"));
    EXPECT_EQ(FileSystem::ReadAllText(root_ + "/file"), "x");
}

TEST_F(FileSystemTest, UpdatePathAndClearingOldTables) {
    platform::engine::Application::SetPersistentDataPath(root_);
    // The update path is the data folder, then Dict, then the short type name with .bytes. Asking
    // for it only builds the string.
    EXPECT_EQ(DictManager::GetUpdatePath<config::item::ItemInfo>(), root_ + "/Dict/ItemInfo.bytes");
    EXPECT_FALSE(FileSystem::Exists(root_ + "/Dict")) << "nothing is created";

    FileSystem::WriteAllTextAtomic(root_ + "/Dict/ItemInfo.bytes", "old");
    // The nested file shows that clearing removes subfolders too, and keep.txt shows that it stays
    // within Dict.
    FileSystem::WriteAllTextAtomic(root_ + "/Dict/sub/x", "old");
    FileSystem::WriteAllTextAtomic(root_ + "/keep.txt", "keep");
    DictManager::ClearOldVersionData();
    EXPECT_FALSE(FileSystem::Exists(root_ + "/Dict"));
    EXPECT_TRUE(FileSystem::Exists(root_ + "/keep.txt"));
    DictManager::ClearOldVersionData();  // nothing there: fine

    // A file that happens to be called "Dict" is not the old tables' folder.
    FileSystem::WriteAllTextAtomic(root_ + "/Dict", "not a folder");
    // Clearing checks that the path is a folder first, so this file survives.
    DictManager::ClearOldVersionData();
    EXPECT_TRUE(FileSystem::IsFile(root_ + "/Dict"));
}

TEST_F(FileSystemTest, DataFolderIsTheDevicesPersistentFolder) {
    using platform::engine::Application;
    // The default is read before it is overridden, so that it can be compared again after the
    // reset.
    const std::string byDefault = DictManager::DataFolder();
    EXPECT_FALSE(byDefault.empty());
    EXPECT_EQ(byDefault, Application::persistentDataPath());
    Application::SetPersistentDataPath(root_);
    EXPECT_EQ(DictManager::DataFolder(), root_);
    // Resetting the process drops the override, so a path set by one test need not leak into the
    // next.
    platform::engine::Process::Reset();
    EXPECT_EQ(DictManager::DataFolder(), byDefault);
}

}  // namespace

}  // namespace file_system_test
