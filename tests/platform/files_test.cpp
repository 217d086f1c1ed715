/*
 * Exercises FileSystem, which serves backslash game paths from a real temporary folder and takes
 * its write times from a GameClock. Lookups ignore letter case, accented Windows-1252 letters
 * included, while names on disk are kept as UTF-8. Reads accept only regular files or links to
 * them, and writes go through a side file, so a failed write leaves the old copy. Names that could
 * climb out of the root are refused by every operation, and a stand_in callback may answer reads
 * before the disk does.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace vz {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

class FilesTest : public ::testing::Test {
  protected:
    // dir_ and clock_ are declared before fs_, so they are built first and fs_ can take the
    // folder's path and the clock. With this origin, every write time is 1'700'000'000'000 plus
    // clock_.now_ms.
    FilesTest() : fs_(dir_.path(), clock_) { clock_.origin_epoch_ms = 1'700'000'000'000; }
    test::TempDir dir_;
    GameClock clock_;
    FileSystem fs_;
};

TEST_F(FilesTest, NamesMatchWithoutRegardToCaseAndWritesReuseTheFile) {
    dir_.WriteFile("Resources/FX/KeySound.wav", "RIFF");
    dir_.WriteFile("Resources/Cata1.brd", "old");
    EXPECT_TRUE(fs_.FileExists("Resources\\FX\\Keysound.wav"));
    EXPECT_TRUE(fs_.FileExists(fs_.application() + "RESOURCES\\fx\\KEYSOUND.WAV"));
    EXPECT_TRUE(fs_.FolderExists("resources\\fx"));
    // This name differs in case from the Cata1.brd on disk. The listing below shows the write
    // replaced that file rather than adding a Cata1.BRD beside it.
    ASSERT_TRUE(fs_.Write("Resources\\Cata1.BRD", Bytes("new")));
    EXPECT_EQ(dir_.Names("Resources"), (std::vector<std::string>{"Cata1.brd", "FX"}));
    EXPECT_EQ(*fs_.Read("resources\\cata1.brd"), Bytes("new"));
    EXPECT_FALSE(fs_.FileExists("Resources\\FX"));  // a folder is not a file
}

TEST_F(FilesTest, OnlyPlainFilesAreReadAndAReadStopsWhereItIsTold) {
    dir_.WriteFile("plain.txt", "0123456789");
    std::filesystem::create_symlink(dir_ / "plain.txt", dir_ / "link.txt");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir_ / "zero.txt");
    std::filesystem::create_directory(dir_ / "folder.txt");
    EXPECT_EQ(*fs_.Read("link.txt"), Bytes("0123456789"));  // a link to a file is the file
    // ReadStart returns at most the count asked for: 4 of the 10 bytes gives 0123.
    EXPECT_EQ(*fs_.ReadStart("plain.txt", 4), Bytes("0123"));
    // A pipe would wait for a writer for ever, a device never ends: neither is read.
    for (const char* name : {"pipe.txt", "zero.txt", "folder.txt", "missing.txt"}) {
        EXPECT_FALSE(fs_.Read(name)) << name;
        EXPECT_FALSE(fs_.ReadStart(name, 16)) << name;
    }
}

TEST_F(FilesTest, FoldersMadeForThePlayersFilesAreThePlayersAlone) {
    const std::string deep = dir_ / "data/vorzakh/GameSave";
    // Every missing level of the path is made, and each must end with owner-only rights. Masking
    // with perms::all keeps only the nine read, write and run bits for the comparison.
    ASSERT_TRUE(FileSystem::MakeNativeFolders(deep));
    for (const std::string& made : {dir_ / "data", dir_ / "data/vorzakh", deep})
        EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all)
            << made;
}

TEST_F(FilesTest, AStandInAnswersReadsOfItsFilesAndLeavesTheOthersToTheDisk) {
    dir_.WriteFile("Resources/Cata1.brd", "on disk");
    dir_.WriteFile("Resources/Cata2.brd", "second");
    fs_.stand_in = [](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
        if (path == "Resources\\Cata1.brd") return Bytes("held bytes");
        return std::nullopt;
    };
    // The callback is asked first, with the path as the caller spelt it. Its bytes also obey
    // ReadStart's count, while nullopt sends the read to the disk, where Cata3 is absent.
    EXPECT_EQ(*fs_.Read("Resources\\Cata1.brd"), Bytes("held bytes"));
    EXPECT_EQ(*fs_.ReadStart("Resources\\Cata1.brd", 4), Bytes("held"));
    EXPECT_EQ(*fs_.Read("Resources\\Cata2.brd"), Bytes("second"));
    EXPECT_FALSE(fs_.Read("Resources\\Cata3.brd"));
}

TEST_F(FilesTest, NamesThatWouldLeaveTheProgramFolderAreRefused) {
    for (const std::string bad : {"..\\escape.txt", "GameSave\\..\\..\\escape.txt",
                                  "GameSave\\a/b.SAV", ".\\x", "GameSave\\$GP_../x.BMP"}) {
        EXPECT_FALSE(fs_.Write(bad, Bytes("x"))) << bad;
        EXPECT_FALSE(fs_.FileExists(bad)) << bad;
        EXPECT_FALSE(fs_.Read(bad)) << bad;
        EXPECT_FALSE(fs_.CreateFolder(bad)) << bad;
    }
    // Because Write and CreateFolder refused every name, nothing at all was made under the root.
    EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(FilesTest, WritesTakeTheGameClockDateAndListShowsFilesOnly) {
    ASSERT_TRUE(fs_.CreateFolder("GameSave"));
    EXPECT_FALSE(fs_.CreateFolder("GameSave"));  // already there
    clock_.now_ms = 5'000;
    ASSERT_TRUE(fs_.Write("GameSave\\b.SAV", Bytes("bb")));
    clock_.now_ms = 9'250;
    ASSERT_TRUE(fs_.Write("GameSave\\a.SAV", Bytes("a")));
    ASSERT_TRUE(fs_.CreateFolder("GameSave\\sub"));
    const auto list = fs_.List("gamesave");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "a.SAV");
    // Times come from the clock at write time: 1'700'000'000'000 + 9'250. a.SAV lists first though
    // it was written second, and the folder sub is left out.
    EXPECT_EQ(list[0].modified_epoch_ms, 1'700'000'009'250);
    EXPECT_EQ(list[1].name, "b.SAV");
    EXPECT_EQ(list[1].modified_epoch_ms, 1'700'000'005'000);
    EXPECT_EQ(list[1].size, 2u);
    EXPECT_TRUE(fs_.Delete("GAMESAVE\\A.sav"));
    EXPECT_FALSE(fs_.Delete("GameSave\\a.SAV"));
    EXPECT_FALSE(fs_.Delete("GameSave\\sub"));
    EXPECT_TRUE(fs_.List("NoSuchFolder").empty());
    EXPECT_FALSE(fs_.Read("GameSave\\missing"));
}

TEST_F(FilesTest, AccentedNamesAreStoredAsUtf8AndReadBackInTheGameCodePage) {
    const std::string cafe = "GameSave\\$GP_Caf\xE9.BMP";  // Windows-1252 e acute
    ASSERT_TRUE(fs_.CreateFolder("GameSave"));
    ASSERT_TRUE(fs_.Write(cafe, Bytes("x")));
    EXPECT_EQ(dir_.Names("GameSave"), (std::vector<std::string>{"$GP_Caf\xC3\xA9.BMP"}));
    // Case folding covers accented letters: \xC9 is the upper-case form of the \xE9 used in the
    // write.
    EXPECT_TRUE(fs_.FileExists("GameSave\\$gp_CAF\xC9.bmp"));  // upper-case E acute matches
    ASSERT_EQ(fs_.List("GameSave").size(), 1u);
    EXPECT_EQ(fs_.List("GameSave")[0].name, "$GP_Caf\xE9.BMP");
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileWhole) {
    ASSERT_TRUE(fs_.CreateFolder("GameSave"));
    ASSERT_TRUE(fs_.Write("GameSave\\x.SAV", Bytes("keep")));
    // A folder where the new copy would be written makes the write fail part way.
    ASSERT_TRUE(fs_.CreateFolder("GameSave\\x.SAV.tmp~"));
    // Write puts the new bytes in x.SAV.tmp~ first. With a folder there the write fails, and x.SAV
    // still holds keep.
    EXPECT_FALSE(fs_.Write("GameSave\\x.SAV", Bytes("lost")));
    EXPECT_EQ(*fs_.Read("GameSave\\x.SAV"), Bytes("keep"));
    EXPECT_FALSE(fs_.Write("GameSave\\x.SAV.tmp~", Bytes("x")));  // a folder is not overwritten
}

}  // namespace
}  // namespace vz
