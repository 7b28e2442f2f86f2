/*
 * Checks two small window helpers: the index that finds a sound file by clip name under a folder,
 * and the text edit behind the backspace key.
 */
#include "ClipFiles.h"

#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "TextEntry.h"

namespace clip_files_test {

namespace {

TEST(ClipFilesTest, FindsSoundFilesByClipNameTheFirstPathOfANameWinning) {
    // The process id keeps test runs at the same time out of each other's folders.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("waveshot-clips-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    for (const char* file : {"b/Music/Sound_Button.ogg", "a/Sound_Button.wav", "a/Theme.OGG",
                             "a/Sound_GetCoin.clip", "a/notes.txt"}) {
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "x";
    }
    const window::ClipFiles files(root);
    // The path under a/ sorts before b/Music, so it wins although it was written later.
    EXPECT_EQ(files.Find("Sound_Button"), root / "a/Sound_Button.wav");
    EXPECT_EQ(files.Find("Theme"), root / "a/Theme.OGG");
    // A clip described without a sound file has none to play.
    EXPECT_TRUE(files.Find("Sound_GetCoin").empty());
    EXPECT_TRUE(files.Find("notes").empty());
    // Two names, Sound_Button and Theme; the duplicate is not counted.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(window::ClipFiles(root / "missing").size(), 0u);
    std::filesystem::remove_all(root);
}

TEST(TextEntryTest, BackspaceTakesTheLastCharacterWholeInUtf8) {
    EXPECT_EQ(window::TextEntry::WithoutLastCharacter("abc"), "ab");
    // Each of these characters takes three bytes, so removing one byte would leave broken text.
    EXPECT_EQ(window::TextEntry::WithoutLastCharacter("名前"), "名");
    EXPECT_EQ(window::TextEntry::WithoutLastCharacter("a\xF0\x9F\x98\x80"), "a");  // an emoji
    EXPECT_EQ(window::TextEntry::WithoutLastCharacter("x"), "");
    EXPECT_EQ(window::TextEntry::WithoutLastCharacter(""), "");
}

}  // namespace

}  // namespace clip_files_test
