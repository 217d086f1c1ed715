/*
 * Checks BoardStore against real files in a temporary folder: board cells land at row-major
 * offsets with 104 columns, out-of-range row, column or slot arguments are ignored, and state
 * files carry slots 1 to 4 back while short or missing files leave the store as it was.
 */
#include "world/board_store.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vz {
namespace {

class BoardStoreTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so dir_ and clock_ exist before files_ is given the
    // folder path and the clock.
    BoardStoreTest() : files_(dir_.path(), clock_) {}
    test::TempDir dir_;
    GameClock clock_;
    FileSystem files_;
    BoardStore boards_;
};

TEST_F(BoardStoreTest, CellsSitAtTheirFileOffsets) {
    std::string level(BoardStore::kBoardBytes, '\0');
    level[0] = 7;                             // row 1, column 1
    level[(66 - 1) * 104 + (20 - 1)] = 9;     // offset 6779
    level[BoardStore::kBoardBytes - 1] = 43;  // row 88, column 104
    dir_.WriteFile("Resources/Cata3.brd", level + "trailing bytes are ignored");
    // The file is written with slashes and mixed case and looked up with backslashes and capitals;
    // the test needs the file system to accept both.
    ASSERT_TRUE(boards_.ReadBoard(files_, "Resources\\CATA3.BRD", 3));
    EXPECT_EQ(boards_.Get(1, 1, 3), 7);
    EXPECT_EQ(boards_.Get(66, 20, 3), 9);
    EXPECT_EQ(boards_.Get(88, 104, 3), 43);
    EXPECT_EQ(boards_.Get(88, 104, 2), 0);  // other slots untouched
    boards_.Set(2, 1, 3, 300);              // stored as a byte
    // Row 2, column 1 is offset 104, and 300 keeps only its low byte, 44.
    EXPECT_EQ(boards_.Slot(3)[104], 300 & 0xFF);
}

TEST_F(BoardStoreTest, ArgumentsOutsideTheStoreReadZeroAndWriteNothing) {
    boards_.Set(1, 1, 6, 5);
    // {1, 105, 1} would land on offset 104, row 2 column 1, if only the flat offset were checked;
    // it must still read 0 and write nothing.
    const struct {
        int row, column, slot;
    } outside[] = {{0, 1, 1},  {89, 1, 1}, {1, 0, 1},          {1, 105, 1},
                   {1, 1, -1}, {1, 1, 7},  {-32768, 32767, 3}, {88, 105, 6}};
    for (auto c : outside) {
        boards_.Set(c.row, c.column, c.slot, 99);
        EXPECT_EQ(boards_.Get(c.row, c.column, c.slot), 0) << c.row << "," << c.column;
    }
    // Every byte of every slot stays zero except the one set through slot 6 before the loop.
    for (int slot = 0; slot < BoardStore::kSlots; ++slot)
        for (std::size_t i = 0; i < BoardStore::kBoardBytes; ++i)
            ASSERT_EQ(boards_.Slot(slot)[i], (slot == 6 && i == 0) ? 5 : 0) << slot << ":" << i;
}

TEST_F(BoardStoreTest, StateFilesKeepAllFourLevelsAndRefuseCutOffFiles) {
    // Spaces in the save name become '!' in the file name.
    EXPECT_EQ(BoardStore::StateFileName("a b c"), "$BS_a!b!c_bStat.SAV");
    for (int slot = 1; slot <= 4; ++slot) boards_.Set(slot * 10, slot * 20, slot, 60 + slot);
    boards_.Set(1, 1, 5, 77);  // slot 5 is not saved
    ASSERT_TRUE(files_.CreateFolder("GameSave"));
    ASSERT_TRUE(boards_.SaveState(files_, "GameSave\\", "a b c"));
    EXPECT_EQ(*files_.Size("GameSave\\$BS_a!b!c_bStat.SAV"), BoardStore::kStateBytes);

    BoardStore loaded;
    ASSERT_TRUE(loaded.LoadState(files_, "GameSave\\", "a b c"));
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(loaded.Get(slot * 10, slot * 20, slot), 60 + slot);
    EXPECT_EQ(loaded.Get(1, 1, 5), 0);

    // A file cut short or missing changes nothing.
    dir_.WriteFile("GameSave/$BS_short_bStat.SAV", std::string(BoardStore::kStateBytes - 1, '\1'));
    EXPECT_FALSE(loaded.LoadState(files_, "GameSave\\", "short"));
    EXPECT_FALSE(loaded.LoadState(files_, "GameSave\\", "missing"));
    EXPECT_FALSE(loaded.ReadBoard(files_, "GameSave\\$BS_short_bStat.SAV", 9));
    // The refused loads leave slot 1's restored cell untouched.
    EXPECT_EQ(loaded.Get(10, 20, 1), 61);
    dir_.WriteFile("Resources/Cata1.brd", std::string(100, '\1'));
    EXPECT_FALSE(loaded.ReadBoard(files_, "Resources\\Cata1.brd", 1));
    EXPECT_EQ(loaded.Get(1, 1, 1), 0);
}

}  // namespace
}  // namespace vz
