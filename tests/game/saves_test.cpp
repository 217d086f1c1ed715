// Saved games: the files of a save, writing and loading all or nothing, what a load leaves
// behind, the refusals, the names and the list, and the save/load dialog by keyboard.
#include "rules/saves.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "characters/kest_character.h"
#include "characters/kest_oracle.h"
#include "characters/kest_texts.h"
#include "combat/kest_villain.h"
#include "platform/bmp.h"
#include "platform/crc32.h"
#include "player/kest_player.h"
#include "shell/kest_folders.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32, kEnd = 35,
                       kHome = 36, kUp = 38, kRight = 39, kDown = 40;
constexpr std::int16_t kF1 = 112, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117;

// Nostradamus starts the prophecy (the skull, the Adepts' blessing and his hundred coins):
// from then on every key shows its next line.
void Start_Prophecy(Kest_Game& g) {
    g.Player->Set_Inventory(8, "*");
    g.Player->Set_Inventory(24, "*");
    g.Player->Money = 100;
    g.Actor->Start_Dialog("Nostradamus");
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class SavesTest : public ::testing::Test {
  protected:
    void SetUp() override { run.Start(); }
    Kest_Game& game() { return run.game(); }
    Kest_Camera& cam() { return *game().Camera; }
    Kest_Player& hero() { return *game().Player; }
    Form& frm() { return run.p().main; }
    std::string Saves() { return run.folder() + "/GameSave"; }
    std::string SaveFile(const std::string& name) { return ReadFile(Saves() + "/" + name); }
    void Press(std::int16_t key, int ascii = -1) { frm().DeliverKey(key, 0, ascii); }
    void Type(const std::string& text) {
        for (char c : text) Press(static_cast<std::int16_t>(std::toupper(c)), c);
    }
    void Answer(BoxAnswer a) {
        Input in;
        in.kind = Input::Kind::Answer;
        in.answer = a;
        run.host().Push(in);
    }
    // The files in the save folder, by name.
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Saves()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    const std::vector<BoxRecord>& Boxes() { return run.p().loop.box_log(); }
    // Moves the game clock on, so each save has its own date.
    void Later(std::int64_t ms = 1000) { run.p().clock.now_ms += ms; }
    // The game object's whole state as the state dump shows it.
    std::string GameState() {
        Json s;
        game().Dump_State(s);
        return s.Dump();
    }
    test::GameRun run;
};

TEST_F(SavesTest, ASaveIsFourFilesOfExactSizeAndLayoutWithSpacesWrittenAsBangs) {
    hero().Money = 0x1234;
    hero().Vials = 3;
    hero().Set_Inventory(7, "*");
    ASSERT_TRUE(game().Save("My Game"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"$BS_My!Game_bStat.SAV", "$GP_My!Game.BMP",
                                                 "$GS_My!Game_oPlr.SAV", "$GS_My!Game_pData.SAV"}));
    const std::string boards = SaveFile("$BS_My!Game_bStat.SAV");
    ASSERT_EQ(boards.size(), 36608u);
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(boards.compare(static_cast<std::size_t>(slot - 1) * 9152, 9152,
                                 reinterpret_cast<const char*>(cam().Boards().Slot(slot)), 9152),
                  0)
            << "level " << slot;
    const std::string rec = SaveFile("$GS_My!Game_oPlr.SAV");
    ASSERT_EQ(rec.size(), 59u);
    EXPECT_EQ(rec.substr(0, 8), std::string("\xF4\x01\xF4\x01\x34\x12\x03\x00", 8));
    EXPECT_EQ(rec[8 + 7], '*');
    const std::string pos = SaveFile("$GS_My!Game_pData.SAV");
    ASSERT_EQ(pos.size(), 16u);
    // WX 14, WY 23, LX 29, LY 20, SX 96, SY 72, level 1, icon 29.
    EXPECT_EQ(pos,
              std::string("\x0E\x00\x17\x00\x1D\x00\x14\x00\x60\x00\x48\x00\x01\x00\x1D\x00", 16));
    const std::string bmp = SaveFile("$GP_My!Game.BMP");
    Image img;
    std::string error;
    ASSERT_TRUE(DecodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(bmp.data()), bmp.size()),
                          img, &error))
        << error;
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_GE(img.width, 13 * 32);
    EXPECT_GE(img.height, 11 * 24);
    // The save buffer is left empty.
    const Surface& buffer = frm().Pic("picSaveBuffer").surface();
    EXPECT_EQ(buffer.GetPixel(5, 5), RGB(0, 0, 0));
}

TEST_F(SavesTest, NamesAreCleanedAndTheFilePartIsTheNameEverywhere) {
    struct Case {
        const char* typed;
        const char* clean;
    };
    const Case cases[] = {
        {"My Game", "My Game"},
        {"a:b?c*d<e>f\"g/h\\i", "abcdefghi"},
        {"\x01tab\there\x7f", "tabhere"},
        {"  padded  ", "padded"},
        {"a_b", "a_b"},
        {":?*", ""},
        {"0123456789012345678901234567890123456789extra",
         "0123456789012345678901234567890123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(Clean_FileName(c.typed), c.clean) << c.typed;

    // A name with "_" is listed, shown and loaded as itself.
    ASSERT_TRUE(game().Save("a_b"));
    EXPECT_EQ(game().Last_Saved(), "a_b");
    const auto list = Load_SavedGames(run.p().files, game().Folders->Saves());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Data1, "a_b");
    EXPECT_EQ(list[0].Data2, "F|$BS_a_b_bStat.SAV");
    hero().Money = 99;
    EXPECT_TRUE(game().Load("a_b"));
    EXPECT_EQ(hero().Money, 0);

    // An empty name after cleaning is refused with a box; nothing is written.
    const auto before = Files();
    EXPECT_FALSE(game().Save(" :?"));
    EXPECT_EQ(Boxes().back().title, "Cannot Save");
    EXPECT_EQ(Files(), before);
}

TEST_F(SavesTest, TheListIsNewestFirstTiesByNameAndSkipsOtherFiles) {
    for (const char* name : {"b", "a", "c"}) ASSERT_TRUE(game().Save(name));
    Later();
    ASSERT_TRUE(game().Save("older?"));  // cleaned to "older", and the newest so far
    Later();
    ASSERT_TRUE(game().Save("z"));
    for (const char* stray :
         {"$BS_x.SAV", "$BSq_bStat.SAV", "$BS__bStat.SAV", "readme.txt", "$bs_low_bStat.SAV"})
        WriteFile(Saves() + "/" + stray, "x");
    std::vector<std::string> names;
    for (const auto& r : Load_SavedGames(run.p().files, game().Folders->Saves()))
        names.push_back(r.Data1);
    EXPECT_EQ(names, (std::vector<std::string>{"z", "older", "a", "b", "c"}));
    EXPECT_EQ(game().Last_Saved(), "z");
    // The board-state file decides: without it the save is not listed.
    game().Delete("z");
    EXPECT_EQ(game().Last_Saved(), "older");
    EXPECT_FALSE(fs::exists(Saves() + "/$GP_z.BMP"));  // the picture goes with it
    EXPECT_FALSE(fs::exists(Saves() + "/$GS_z_oPlr.SAV"));
}

TEST_F(SavesTest, AFailedSaveSaysWhyAndLeavesThePreviousSaveIntact) {
    ASSERT_TRUE(game().Save("keep"));
    const auto before = Files();
    std::vector<std::string> contents;
    for (const auto& f : before) contents.push_back(SaveFile(f));

    // One temporary cannot be written: a folder stands in its place.
    fs::create_directory(Saves() + "/~$GS_keep_oPlr.SAV");
    hero().Money = 777;
    Later();
    Answer(BoxAnswer::Yes);  // overwrite
    EXPECT_FALSE(game().Save("keep"));
    EXPECT_EQ(Boxes().back().title, "Save Failed");
    EXPECT_NE(Boxes().back().text.find("could not be saved: "), std::string::npos);
    fs::remove(Saves() + "/~$GS_keep_oPlr.SAV");
    EXPECT_EQ(Files(), before);  // no temporaries left
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(SaveFile(before[i]), contents[i]) << before[i];

    // The quick save says so too, and "Saved." only when it is.
    fs::create_directory(Saves() + "/~$BS_QuickSave_bStat.SAV");
    Press(kF5);
    EXPECT_EQ(frm().Lbl("lblMessage").caption(), "The game was not saved!");
    EXPECT_FALSE(fs::exists(Saves() + "/$GS_QuickSave_oPlr.SAV"));
    fs::remove(Saves() + "/~$BS_QuickSave_bStat.SAV");

    // The whole folder gone: a file stands where it was.
    fs::remove_all(Saves());
    WriteFile(Saves(), "not a folder");
    EXPECT_FALSE(game().Save("new"));
    EXPECT_EQ(Boxes().back().title, "Save Failed");
    EXPECT_NE(Boxes().back().text.find("Not a directory"), std::string::npos)
        << Boxes().back().text;
}

TEST_F(SavesTest, SavingIsRefusedWhenThatMomentCannotBePlayedOnAndLoadingStaysPossible) {
    ASSERT_TRUE(game().Save("before"));
    struct Case {
        const char* why;
        std::function<void(Kest_Game&)> set, clear;
    };
    const Case cases[] = {
        {"dead", [](Kest_Game& g) { g.Player->Set_Dead(true); },
         [](Kest_Game& g) { g.Player->Set_Dead(false); }},
        {"ending", [](Kest_Game& g) { g.GameOver = true; },
         [](Kest_Game& g) { g.GameOver = false; }},
        {"battle", [](Kest_Game& g) { g.Villain->Set_OnScreen(true); },
         [](Kest_Game& g) { g.Villain->Set_OnScreen(false); }},
        {"prophecy", [](Kest_Game& g) { Start_Prophecy(g); },
         [](Kest_Game& g) { g.Actor->Reset_Dialog(); }},
    };
    const auto files = Files();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        c.set(game());
        const std::size_t boxes = Boxes().size();
        EXPECT_FALSE(game().Save("during"));
        ASSERT_EQ(Boxes().size(), boxes + 1);
        EXPECT_EQ(Boxes().back().title, "Cannot Save");
        game().Save_Quick();
        EXPECT_EQ(Boxes().size(), boxes + 2);
        EXPECT_EQ(Files(), files);
        c.clear(game());
    }
    // Dead, the dialog still loads.
    hero().Set_Dead(true);
    game().GameOver = true;
    frm().Fra("fraLoadSave").set_visible(true);
    EXPECT_TRUE(game().Load("before"));
    EXPECT_FALSE(hero().Dead());
    EXPECT_FALSE(game().GameOver);
    EXPECT_FALSE(frm().Fra("fraLoadSave").visible());
    EXPECT_EQ(game().Last_Loaded, "before");
}

TEST_F(SavesTest, ADamagedOrMissingSaveIsRefusedAndTheRunningGameIsUntouched) {
    ASSERT_TRUE(game().Save("good"));
    const std::string rec = SaveFile("$GS_good_oPlr.SAV");
    const std::string pos = SaveFile("$GS_good_pData.SAV");
    const std::string boards = SaveFile("$BS_good_bStat.SAV");
    auto with16 = [](std::string s, std::size_t at, int v) {
        s[at] = static_cast<char>(v & 0xFF);
        s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        return s;
    };
    // A quest slot of the player record, after its four figures.
    auto with_slot = [](std::string s, std::size_t slot, char c) {
        s[8 + slot] = c;
        return s;
    };
    // A cell of the saved boards: on the hero's own cell when `row` is 0.
    auto with_cell = [&pos](std::string s, int code, int level = 0, int row = 0, int column = 0) {
        auto get16 = [&pos](std::size_t at) {
            return (pos[at] & 0xFF) | (pos[at + 1] & 0xFF) << 8;
        };
        if (row == 0) {
            level = get16(12);
            row = get16(4);
            column = get16(6);
        }
        s[static_cast<std::size_t>((level - 1) * 9152 + (row - 1) * 104 + column - 1)] =
            static_cast<char>(code);
        return s;
    };
    struct Case {
        const char* what;
        std::string rec, pos, boards;
        const char* says;
    };
    const Case cases[] = {
        {"a cell of code 0", rec, pos, with_cell(boards, 0, 2, 1, 1), "(0 at row 1, column 1)"},
        {"a cell of code 130", rec, pos, with_cell(boards, 130, 4, 88, 104),
         "level 4 holds a code"},
        {"a cell of code 255", rec, pos, with_cell(boards, 255, 1, 40, 7), "no level uses (255"},
        {"the hero in a wall", rec, pos, with_cell(boards, 1), "inside a wall"},
        {"the hero in a torch", rec, pos, with_cell(boards, 10), "(code 10)"},
        {"record cut short", rec.substr(0, 58), pos, boards, "wrong size"},
        {"record too long", rec + "x", pos, boards, "wrong size"},
        {"position cut short", rec, pos.substr(0, 15), boards, "wrong size"},
        {"boards cut short", rec, pos, boards.substr(0, 36607), "wrong size"},
        {"cell off the view", rec, with16(pos, 6, 21), boards, "does not match"},
        {"view between screens", rec, with16(with16(pos, 0, 15), 6, 21), boards, "whole screen"},
        {"no such level", rec, with16(pos, 12, 5), boards, "no level 5"},
        {"dead hero", with16(rec, 2, 0), pos, boards, "strength"},
        {"strength above his most", with16(with16(rec, 0, 500), 2, 999), pos, boards, "strength"},
        {"more than 9999 coins", with16(rec, 4, 10000), pos, boards, "coins"},
        {"bad map mask", with_slot(rec, 28, 'x'), pos, boards, "slot 28"},
        {"no gem holder set can be nothing", with_slot(rec, 26, '\0'), pos, boards, "slot 26"},
    };
    // Something of the running game that a load would change.
    hero().Money = 5;
    cam().Set_Location(30, 20, 55, 0);
    game().Load_Icons2Map(3);  // no file: an empty table
    game().Last_Loaded = "earlier";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Saves() + "/$GS_bad_oPlr.SAV", c.rec);
        WriteFile(Saves() + "/$GS_bad_pData.SAV", c.pos);
        WriteFile(Saves() + "/$BS_bad_bStat.SAV", c.boards);
        const std::string state = GameState();
        EXPECT_FALSE(game().Load("bad"));
        EXPECT_NE(Boxes().back().text.find(c.says), std::string::npos) << Boxes().back().text;
        EXPECT_EQ(GameState(), state);
    }
    fs::remove(Saves() + "/$GS_bad_pData.SAV");
    const std::string state = GameState();
    EXPECT_FALSE(game().Load("bad"));
    EXPECT_EQ(Boxes().back().text, "Unable to locate the files to load.");
    EXPECT_EQ(GameState(), state);
    EXPECT_TRUE(game().Load("good"));
    EXPECT_EQ(hero().Money, 0);
    // Every cell a step can end on holds the hero.
    for (const int code : {2, 6, 15, 16, 17, 26, 27, 43, 44, 64, 80}) {
        WriteFile(Saves() + "/$BS_good_bStat.SAV", with_cell(boards, code));
        EXPECT_TRUE(game().Load("good")) << code;
    }
    // A level of the game's own may use a code beyond the pictures: a save of it loads.
    const std::string level2 = run.folder() + "/Resources/Cata2.brd";
    std::string board2 = ReadFile(level2);
    board2[500] = static_cast<char>(130);
    WriteFile(level2, board2);
    WriteFile(Saves() + "/$BS_good_bStat.SAV", with_cell(boards, 130, 4, 88, 104));
    EXPECT_TRUE(game().Load("good"));
    WriteFile(Saves() + "/$BS_good_bStat.SAV", boards);
    // The most a game can give still loads.
    WriteFile(Saves() + "/$GS_good_oPlr.SAV",
              with16(with16(with16(rec, 0, 9999), 2, 9999), 4, 9999));
    EXPECT_TRUE(game().Load("good"));
    EXPECT_EQ(hero().Str, 9999);
    EXPECT_EQ(hero().Money, 9999);
}

TEST_F(SavesTest, ASaveMadeWithSomeGemHoldersFilledLoads) {
    // The Sapphire and the Ruby fill holders 2 and 4: the flag becomes the character of code
    // 10, a byte no other flag holds.
    hero().Set_Inventory(10, "*");
    hero().Set_Inventory(9, "*");
    game().Sort_GemHolders(356);
    game().Sort_GemHolders(360);
    ASSERT_EQ(hero().Get_Inventory(26), std::string(1, '\n'));
    ASSERT_TRUE(game().Save("holders"));
    hero().Set_Inventory(26, "?");
    EXPECT_TRUE(game().Load("holders")) << Boxes().back().text;
    EXPECT_EQ(hero().Get_Inventory(26), std::string(1, '\n'));
}

TEST_F(SavesTest, ALoadLeavesNothingOfTheOldMomentBehind) {
    ASSERT_TRUE(game().Save("plain"));
    // Everything a moment may have open at once.
    hero().Set_Inventory(7, "*");
    cam().Update(true);  // the sword drawn in the panel
    const PictureBox& inv = frm().Pic("picInventory");
    const std::uint32_t empty_crc = [&] {
        Surface s;
        s.Resize(inv.surface().width(), inv.surface().height(), inv.back_color());
        return Crc32(s.argb(), static_cast<std::size_t>(s.width() * s.height()) * 4);
    }();
    auto inv_crc = [&] {
        return Crc32(inv.surface().argb(),
                     static_cast<std::size_t>(inv.surface().width() * inv.surface().height()) * 4);
    };
    ASSERT_NE(inv_crc(), empty_crc);
    cam().Question = std::make_unique<Kest_Question>();
    cam().AttackMode = cam().HammerMode = cam().ProjectileMode = cam().ExamineMode = true;
    cam().ButtonMode = true;
    cam().Blink_Set(16, 12, 4);
    frm().Txt("txtAnswer").set_text("half an answer");
    game().Oracle->AtOracle = true;
    frm().Fra("fraOracle").set_visible(true);
    frm().Fra("fraMessage").set_visible(false);
    Start_Prophecy(game());
    ASSERT_TRUE(game().Actor->More());
    game().DrawMap();
    game().ShowMap();
    game().Villain->Activate("HAIRY");

    ASSERT_TRUE(game().Load("plain"));
    EXPECT_FALSE(cam().AttackMode || cam().HammerMode || cam().ProjectileMode ||
                 cam().ExamineMode || cam().ButtonMode);
    EXPECT_FALSE(frm().Tmr("tmrBlink").enabled());
    EXPECT_FALSE(frm().Fra("fraQuestion").visible());
    EXPECT_EQ(cam().Question, nullptr);
    EXPECT_EQ(frm().Txt("txtAnswer").text(), "");
    EXPECT_FALSE(game().Oracle->AtOracle);
    EXPECT_FALSE(frm().Fra("fraOracle").visible());
    EXPECT_TRUE(frm().Fra("fraMessage").visible());
    EXPECT_FALSE(game().Actor->DialogOpen() || game().Actor->More());
    EXPECT_FALSE(frm().Pic("picMap").visible());
    EXPECT_FALSE(frm().Tmr("tmrMapBlink").enabled());
    EXPECT_FALSE(game().Villain->Activated() || game().Villain->OnScreen());
    EXPECT_EQ(hero().Get_Inventory(7), "?");
    EXPECT_EQ(inv_crc(), empty_crc);  // the sword is gone from the panel too
    EXPECT_EQ(hero().Under, cam().Get_Location(hero().LX, hero().LY, 0));
}

TEST_F(SavesTest, RestartingFromTheDeathPanelClosesTheMomentAndTakesLevelOnesMapColours) {
    const auto level1 = *game().Icons2Map;
    ASSERT_FALSE(level1.empty());
    WriteFile(run.folder() + "/Icon2Map2.txt",
              "\xEF\xBB\xBF"
              "1;3\r2;4\r\n\r40;9\nbad line\n");
    game().Load_Icons2Map(2);  // as the ladder does
    EXPECT_EQ(*game().Icons2Map, (std::map<std::string, std::string>{
                                     {"ICM_1", "3"}, {"ICM_2", "4"}, {"ICM_40", "9"}}));
    ASSERT_FALSE(run.p().warnings.empty());
    EXPECT_NE(run.p().warnings.back().find("Icon2Map2.txt line 5"), std::string::npos)
        << run.p().warnings.back();
    const std::size_t told = run.p().warnings.size();
    game().Load_Icons2Map(2);
    EXPECT_EQ(run.p().warnings.size(), told);  // told once

    cam().ExamineMode = true;
    game().DrawMap();
    game().ShowMap();
    cam().Blink_Set(16, 12, 4);
    hero().Set_Dead(true);
    game().GameOver = true;
    Press(kF1);
    EXPECT_EQ(*game().Icons2Map, level1);
    EXPECT_FALSE(cam().ExamineMode);
    EXPECT_FALSE(frm().Pic("picMap").visible());
    EXPECT_FALSE(frm().Tmr("tmrBlink").enabled());
    EXPECT_FALSE(hero().Dead());
}

// What an interrupted save leaves: temporaries without the player record's (the save never
// got whole) are removed with the file system's own ".tmp~" files and the older files' second
// names; a set whose record is there was whole and is finished. Neither is ever listed.
TEST_F(SavesTest, StaleTemporariesAreRemovedAtStartUpAWholeSetIsFinishedAndNeitherIsListed) {
    test::GameRun again;
    const std::string saves = again.folder() + "/GameSave";
    fs::create_directories(saves);
    for (const char* f :
         {"~$BS_x_bStat.SAV", "~$GS_x_pData.SAV", "$GS_z_oPlr.SAV.tmp~", "~~$GS_keep_oPlr.SAV",
          "$BS_keep_bStat.SAV", "$BS_y_bStat.SAV", "~$GS_y_pData.SAV", "~$GS_y_oPlr.SAV",
          "~~$GP_keep.BMP.tmp~",
          // A player's own files that only look a little like ours stay.
          "~notes.txt", "letter.tmp~", "~~~$GS_w_oPlr.SAV", "~$GS_.SAV", "~$GP_v.BMP.bak"})
        WriteFile(saves + "/" + f, f);
    const auto listed = Load_SavedGames(again.p().files, "GameSave\\");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Data1, "keep");
    EXPECT_EQ(Pending_Saves(again.p().files, "GameSave\\"), std::vector<std::string>{"y"});
    again.Start();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(saves)) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"$BS_keep_bStat.SAV", "$BS_y_bStat.SAV", "$GS_y_oPlr.SAV",
                                        "$GS_y_pData.SAV", "letter.tmp~", "~$GP_v.BMP.bak",
                                        "~$GS_.SAV", "~notes.txt", "~~~$GS_w_oPlr.SAV"}));
    EXPECT_EQ(ReadFile(saves + "/$GS_y_pData.SAV"), "~$GS_y_pData.SAV");
    EXPECT_EQ(Load_SavedGames(again.p().files, "GameSave\\").size(), 2u);
}

TEST_F(SavesTest, ADeleteTakesThePictureAndASaveFileThatIsNoPlainFileIsRefusedUnread) {
    ASSERT_TRUE(game().Save("gone one"));
    ASSERT_TRUE(fs::exists(Saves() + "/$GP_gone!one.BMP"));
    game().Delete("gone one");
    EXPECT_FALSE(fs::exists(Saves() + "/$GP_gone!one.BMP"));
    EXPECT_TRUE(Load_SavedGames(run.p().files, "GameSave\\").empty());

    // Each of a save's files put out of shape from outside: the load says so at once (a pipe
    // or a device never ends a read) and leaves the running game as it is.
    ASSERT_TRUE(game().Save("odd"));
    const std::string rec = Saves() + "/$GS_odd_oPlr.SAV";
    const std::string rec_bytes = ReadFile(rec);
    const int str = run.game().Player->Str;
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* said;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(rec.c_str(), 0600), 0); },
         "Unable to locate the files to load."},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", rec); },
         "Unable to locate the files to load."},
        {"a folder", [&] { fs::create_directory(rec); }, "Unable to locate the files to load."},
        {"a file of 64 MB", [&] { fs::resize_file((WriteFile(rec, rec_bytes), rec), 64 << 20); },
         "the player file has the wrong size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(rec);
        c.spoil();
        run.game().Player->Str = 77;
        EXPECT_FALSE(game().Load("odd"));
        EXPECT_NE(Boxes().back().text.find(c.said), std::string::npos) << Boxes().back().text;
        EXPECT_EQ(run.game().Player->Str, 77);
    }
    fs::remove_all(rec);
    WriteFile(rec, rec_bytes);
    EXPECT_TRUE(game().Load("odd"));
    EXPECT_EQ(run.game().Player->Str, str);
}

TEST_F(SavesTest, ALoadReadsEachFileOnceSoWhatWasCheckedIsWhatIsApplied) {
    ASSERT_TRUE(game().Save("once"));
    std::map<std::string, int> reads;
    run.p().files.stand_in = [&reads](const std::string& path) {
        ++reads[path.substr(path.rfind('\\') + 1)];
        return std::optional<std::vector<std::uint8_t>>{};  // the disk answers
    };
    ASSERT_TRUE(game().Load("once"));
    run.p().files.stand_in = nullptr;
    for (const char* file : {"$GS_once_oPlr.SAV", "$GS_once_pData.SAV", "$BS_once_bStat.SAV"})
        EXPECT_EQ(reads[file], 1) << file;
}

TEST_F(SavesTest, QuickSaveAndQuickLoadByTheirKeys) {
    Press(kF6);
    EXPECT_EQ(frm().Lbl("lblMessage").caption(), "No Quick Save available.");
    Press(kF5);
    EXPECT_EQ(frm().Lbl("lblMessage").caption(), "Saved.");
    Press(kF5);  // never asks
    EXPECT_TRUE(Boxes().empty());
    const std::int16_t lx = hero().LX;
    Press(kDown);
    ASSERT_NE(hero().LX, lx);
    Press(kF6);
    EXPECT_EQ(hero().LX, lx);
    EXPECT_EQ(game().Last_Loaded, "QuickSave");
}

// ----------------------------------------------------------------------------------------
// The dialog

class DialogTest : public SavesTest {
  protected:
    ListBox& list() { return frm().Lsb("lsbGameSaves"); }
    TextBox& box() { return frm().Txt("txtLoadSaveFileName"); }
    bool Open() { return frm().Fra("fraLoadSaveGame").visible(); }
    std::string Focus() { return frm().focus() ? frm().focus()->name() : ""; }
    void Saves3() {
        for (const char* name : {"first", "second", "third"}) {
            ASSERT_TRUE(game().Save(name));
            Later();
        }
    }
};

TEST_F(DialogTest, EscReturnsToTheGameFromEveryControlAlsoAfterDeath) {
    Saves3();
    for (const char* control : {"lsbGameSaves", "txtLoadSaveFileName", "cmdLoad", "cmdSave",
                                "cmdLoadSaveDelete", "cmdCancelLoadSave"}) {
        SCOPED_TRACE(control);
        Press(kF3);
        ASSERT_TRUE(Open());
        ASSERT_TRUE(frm().SetFocus(frm().Get(control)));
        Press(kEsc, 27);
        EXPECT_FALSE(Open());
        EXPECT_EQ(Focus(), "picInterface");
    }
    // Dead: Esc closes the dialog, and asks to quit only when pressed again.
    hero().Set_Dead(true);
    game().GameOver = true;
    Press(kF3);
    ASSERT_TRUE(Open());
    frm().SetFocus(frm().Pic("picInterface"));
    Press(kEsc);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DialogTest, TheKeysWalkTheListAndEnterLoadsTheChosenSave) {
    Saves3();
    Press(kF3);
    EXPECT_EQ(list().items().size(), 3u);
    EXPECT_EQ(list().List(0), "third");
    EXPECT_EQ(Focus(), "lsbGameSaves");
    EXPECT_EQ(list().list_index(), -1);  // nothing typed: nothing chosen
    Press(kEnd);
    EXPECT_EQ(list().list_index(), 2);
    EXPECT_EQ(box().text(), "first");
    EXPECT_EQ(frm().Lbl("lblFileName").caption(), "first");
    EXPECT_EQ(frm().Lbl("lblFileDate").caption(), Date_Text(run.p().clock.origin_epoch_ms + 0));
    // Its picture, as saved.
    const std::string bmp = SaveFile("$GP_first.BMP");
    Image img;
    ASSERT_TRUE(DecodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(bmp.data()), bmp.size()),
                          img, nullptr));
    const Surface& pic = frm().Pic("picSavedGame").surface();
    for (int y = 0; y < img.height; y += 37)
        for (int x = 0; x < img.width; x += 29)
            ASSERT_EQ(pic.argb()[y * pic.width() + x],
                      img.pixels[static_cast<std::size_t>(y * img.width + x)]);
    Press(kHome);
    Press(kDown);
    EXPECT_EQ(box().text(), "second");
    // Tab walks the controls, and back to the list.
    for (const char* next : {"txtLoadSaveFileName", "cmdLoad", "cmdSave", "cmdLoadSaveDelete",
                             "cmdCancelLoadSave", "lsbGameSaves"}) {
        Press(kTab);
        EXPECT_EQ(Focus(), next);
    }
    hero().Money = 42;
    Answer(BoxAnswer::Yes);
    Press(kEnter, 13);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().title, "Confirm Reload");
    EXPECT_FALSE(Open());
    EXPECT_EQ(game().Last_Loaded, "second");
    EXPECT_EQ(hero().Money, 0);
    EXPECT_EQ(Focus(), "picInterface");
}

TEST_F(DialogTest, TypingANameAndEnterSavesAndAnExistingNameAsksFirst) {
    Press(kF3);
    EXPECT_EQ(Focus(), "txtLoadSaveFileName");  // nothing to choose yet
    Type("my save");
    Press(kEnter, 13);
    EXPECT_FALSE(Open());
    EXPECT_EQ(frm().Lbl("lblMessage").caption(), "Saved.");
    EXPECT_TRUE(fs::exists(Saves() + "/$GS_my!save_oPlr.SAV"));
    Press(kF3);
    EXPECT_EQ(list().list_index(), 0);  // the typed name chooses its save
    frm().SetFocus(box());
    Answer(BoxAnswer::No);
    Press(kEnter, 13);
    EXPECT_EQ(Boxes().back().title, "Confirm Save Over");
    EXPECT_TRUE(Open());  // declined: the dialog stays
    EXPECT_EQ(Focus(), "txtLoadSaveFileName");
    // A buttons answers Enter and the space bar.
    frm().SetFocus(frm().Cmd("cmdCancelLoadSave"));
    Press(32, 32);
    EXPECT_FALSE(Open());
    // The name typed again as it was first typed, blanks and all, loads what was saved.
    Press(kF3);
    box().set_text("  my save?");
    frm().DeliverClick(frm().Cmd("cmdLoad"));
    EXPECT_FALSE(Open());
    EXPECT_EQ(game().Last_Loaded, "my save");
}

TEST_F(DialogTest, LoadTakesOnlyANameWhoseFilesExistAndDeleteRefillsTheList) {
    Saves3();
    Press(kF3);
    box().set_text("no such save");
    frm().DeliverClick(frm().Cmd("cmdLoad"));
    EXPECT_EQ(Boxes().back().text, "Click on the saved game you wish to load.");
    EXPECT_TRUE(Open());
    EXPECT_EQ(game().Last_Loaded, "");

    frm().DeliverClick(list(), 1);
    ASSERT_EQ(box().text(), "second");
    Answer(BoxAnswer::Yes);
    frm().DeliverClick(frm().Cmd("cmdLoadSaveDelete"));
    EXPECT_EQ(Boxes().back().title, "Confirm Delete Game");
    EXPECT_EQ(Boxes().back().text, "Are you sure you want to delete the saved game: second?");
    EXPECT_TRUE(Open());
    EXPECT_EQ(list().items().size(), 2u);
    EXPECT_EQ(list().list_index(), -1);
    EXPECT_EQ(box().text(), "");
    EXPECT_EQ(frm().Lbl("lblFileName").caption(), "");
    // Every remaining line shows its own save.
    const Surface& pic = frm().Pic("picSavedGame").surface();
    auto blank = [&pic] {
        const std::uint32_t* px = pic.argb();
        return std::all_of(px, px + pic.width() * pic.height(),
                           [px](std::uint32_t p) { return p == px[0]; });
    };
    frm().DeliverClick(list(), 1);
    EXPECT_EQ(box().text(), "first");
    EXPECT_EQ(frm().Lbl("lblFileName").caption(), "first");
    EXPECT_FALSE(blank());
    // A line whose files went behind the dialog's back shows nothing, not the save before.
    fs::remove(Saves() + "/$BS_third_bStat.SAV");
    frm().DeliverClick(list(), 0);
    EXPECT_EQ(box().text(), "");
    EXPECT_EQ(frm().Lbl("lblFileName").caption(), "");
    EXPECT_EQ(frm().Lbl("lblFileDate").caption(), "");
    EXPECT_TRUE(blank());
    const std::size_t boxes = Boxes().size();
    Press(kEnter, 13);  // nothing named: nothing to ask, nothing loaded
    EXPECT_EQ(Boxes().size(), boxes);
    EXPECT_TRUE(Open());
    EXPECT_EQ(game().Last_Loaded, "");
    frm().DeliverDblClick(list(), 1);
    EXPECT_FALSE(Open());
    EXPECT_EQ(game().Last_Loaded, "first");
}

TEST_F(DialogTest, ALongListScrollsWithTheSelection) {
    for (int i = 0; i < 60; ++i)
        WriteFile(Saves() + "/$BS_s" + std::to_string(100 + i) + "_bStat.SAV", "");
    Press(kF4);
    ASSERT_EQ(list().ListCount(), 60);
    const int page = list().visible_lines();
    ASSERT_GT(page, 5);
    Press(kEnd);
    EXPECT_EQ(list().list_index(), 59);
    EXPECT_EQ(list().top_index(), 60 - page);
    Press(33);  // Page Up
    EXPECT_EQ(list().list_index(), 59 - page);
    EXPECT_LE(list().top_index(), list().list_index());
    Press(kHome);
    EXPECT_EQ(list().top_index(), 0);
}

// After F3 the list has the keys, with the name chosen last. Letters, digits and Backspace are
// meant for the name: they go to the name box as if it had been clicked, so a new name is
// typed rather than lost while Enter loads the chosen save. Other keys stay with the list.
TEST_F(DialogTest, NameKeysTypedInTheListGoToTheNameBox) {
    Saves3();
    struct Case {
        std::int16_t key;
        int ascii;
        const char* focus;
        const char* text;  // the name box afterwards
    };
    const Case cases[] = {
        {'N', 'n', "txtLoadSaveFileName", "secondn"},
        {'7', '7', "txtLoadSaveFileName", "second7"},
        {kBackspace, 8, "txtLoadSaveFileName", "secon"},
        {222, 0xE9, "txtLoadSaveFileName", "second\xE9"},
        {kSpace, ' ', "lsbGameSaves", "second"},
        {'7', '&', "lsbGameSaves", "second"},
        {kDown, -1, "lsbGameSaves", "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " typing " + std::to_string(c.ascii));
        box().set_text("second");
        Press(kF3);
        ASSERT_EQ(Focus(), "lsbGameSaves");
        ASSERT_EQ(list().list_index(), 1);
        Press(c.key, c.ascii);
        EXPECT_EQ(Focus(), c.focus);
        EXPECT_EQ(box().text(), c.text);
        Press(kEsc, 27);
    }
    // The name typed on and Enter: the new save is made, and the game in play stays.
    box().set_text("second");
    Press(kF3);
    Press('N', 'n');
    Type("ew");
    Press(kEnter, 13);
    EXPECT_FALSE(Open());
    EXPECT_EQ(frm().Lbl("lblMessage").caption(), "Saved.");
    EXPECT_TRUE(fs::exists(Saves() + "/$GS_secondnew_oPlr.SAV"));
    EXPECT_EQ(game().Last_Loaded, "");
}

// Enter in the list gives up a game in play for the chosen save only after F2's question, and
// No leaves the dialog as it was. A double click, or Enter once the game is over, loads at once.
TEST_F(DialogTest, EnterInTheListAsksBeforeAGameInPlayIsGivenUp) {
    Saves3();
    struct Case {
        const char* how;
        bool over;  // the hero dead, the game over
        bool dblclick;
        bool asks;
        BoxAnswer answer;  // when asked
        bool loads;
    };
    const Case cases[] = {
        {"Enter, No", false, false, true, BoxAnswer::No, false},
        {"Enter, Yes", false, false, true, BoxAnswer::Yes, true},
        {"Enter after death", true, false, false, BoxAnswer::No, true},
        {"double click", false, true, false, BoxAnswer::No, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        game().Last_Loaded = "";
        hero().Set_Dead(c.over);
        game().GameOver = c.over;
        box().set_text("second");
        Press(kF3);
        ASSERT_EQ(list().list_index(), 1);
        const std::size_t boxes = Boxes().size();
        if (c.asks) Answer(c.answer);
        if (c.dblclick)
            frm().DeliverDblClick(list(), 1);
        else
            Press(kEnter, 13);
        ASSERT_EQ(Boxes().size(), boxes + (c.asks ? 1 : 0));
        if (c.asks) {
            EXPECT_EQ(Boxes().back().title, "Confirm Reload");
            EXPECT_EQ(Boxes().back().text, "Are you sure you want to reload the last saved game?");
        }
        EXPECT_EQ(game().Last_Loaded, c.loads ? "second" : "");
        EXPECT_EQ(Open(), !c.loads);
        EXPECT_EQ(Focus(), c.loads ? "picInterface" : "lsbGameSaves");
        if (!c.loads) {
            EXPECT_EQ(list().list_index(), 1);
            EXPECT_EQ(box().text(), "second");
        }
        if (Open()) Press(kEsc, 27);
    }
}

// A name chosen in the list is that save's, blanks and all: saving over " x" asks and writes
// " x" again, never a new "x" beside it. Once the files of " x" are gone, Enter does not load
// "x" in its place.
TEST_F(DialogTest, ANameChosenInTheListIsUsedExactlyAsListed) {
    ASSERT_TRUE(game().Save("x"));
    const std::vector<std::string> blank_x = {"$BS_!x_bStat.SAV", "$GP_!x.BMP", "$GS_!x_oPlr.SAV",
                                              "$GS_!x_pData.SAV"};
    for (const std::string& f : blank_x) {
        std::string plain = f;
        plain.erase(4, 1);  // the file of "x"
        fs::rename(Saves() + "/" + plain, Saves() + "/" + f);
    }
    const auto saved_at = fs::last_write_time(Saves() + "/$GS_!x_oPlr.SAV");
    Later();
    Press(kF3);
    ASSERT_EQ(list().ListCount(), 1);
    frm().DeliverClick(list(), 0);
    ASSERT_EQ(box().text(), " x");
    frm().SetFocus(box());
    Answer(BoxAnswer::Yes);
    Press(kEnter, 13);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().title, "Confirm Save Over");
    EXPECT_FALSE(Open());
    EXPECT_EQ(Files(), blank_x);
    EXPECT_NE(fs::last_write_time(Saves() + "/$GS_!x_oPlr.SAV"), saved_at);

    ASSERT_TRUE(game().Save("x"));
    Press(kF3);  // the name box still says " x": that line is chosen
    ASSERT_EQ(list().List(list().list_index()), " x");
    for (const auto& f : blank_x) fs::remove(Saves() + "/" + f);
    Press(kEnter, 13);
    EXPECT_EQ(Boxes().back().text, "Click on the saved game you wish to load.");
    EXPECT_EQ(game().Last_Loaded, "");
    EXPECT_TRUE(Open());
    EXPECT_EQ(box().text(), "");
}

// A delete the disk refuses says so; the list shows what is in the folder either way. The
// board state goes first, so a refusal there leaves the save whole and listed.
TEST_F(DialogTest, ADeleteThatFailsSaysSoAndTheListIsStillRefilled) {
    Saves3();
    struct Case {
        const char* refused;  // the file whose removal the disk refuses
        std::vector<std::string> listed;
        std::vector<std::string> left;  // the files of "second" still there
    };
    const Case cases[] = {
        {"$BS_second_bStat.SAV",
         {"third", "second", "first"},
         {"$BS_second_bStat.SAV", "$GP_second.BMP", "$GS_second_oPlr.SAV", "$GS_second_pData.SAV"}},
        {"$GS_second_oPlr.SAV", {"third", "first"}, {"$GP_second.BMP", "$GS_second_oPlr.SAV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        run.p().files.before_change = [&c](const char* step, const std::string& native) {
            return std::string(step) == "delete" && fs::path(native).filename() == c.refused
                       ? EACCES
                       : 0;
        };
        Press(kF3);
        frm().DeliverClick(list(), 1);
        ASSERT_EQ(box().text(), "second");
        Answer(BoxAnswer::Yes);
        frm().DeliverClick(frm().Cmd("cmdLoadSaveDelete"));
        EXPECT_EQ(Boxes().back().title, "Delete Failed");
        EXPECT_EQ(Boxes().back().buttons, BoxButtons::Ok);
        EXPECT_EQ(Boxes().back().text, "The saved game \"second\" could not be deleted: " +
                                           std::string(std::strerror(EACCES)) + ".");
        EXPECT_TRUE(Open());
        std::vector<std::string> listed;
        for (int i = 0; i < list().ListCount(); ++i) listed.push_back(list().List(i));
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(box().text(), "");
        std::vector<std::string> left;
        for (const auto& f : Files())
            if (f.find("second") != std::string::npos) left.push_back(f);
        EXPECT_EQ(left, c.left);
        Press(kEsc, 27);
    }
    run.p().files.before_change = nullptr;
}

// While a question, the Oracle or a person holds the keys, F3 and F4 open no dialog, and the
// player reads why on the side caption: the question and the Oracle take the message line's
// place, and the prophecy speaks on it. The mode goes on untouched, a page still waiting for
// its key.
TEST(LoadSaveRefused, F3AndF4SayWhyWhileAQuestionTheOracleOrAPersonHoldsTheKeys) {
    auto press = [](test::GameRun& r, std::int16_t key, int ascii = -1) {
        r.p().main.DeliverKey(key, 0, ascii);
    };
    auto question = [press](test::GameRun& r) {
        for (int i = 0; i < 3; ++i) press(r, kUp);
        for (int i = 0; i < 4; ++i) press(r, kRight);
    };
    auto oracle = [press](test::GameRun& r) {
        r.frm().Warp(1, 59, 20);
        press(r, kUp);
    };
    struct Case {
        const char* mode;
        std::function<void(test::GameRun&)> start;
        const char* focus;
        bool page;  // a page waits for its key, "Press any key" shown
    };
    const Case cases[] = {
        {"question, its answer box", question, "txtAnswer", false},
        {"question, the view",
         [question](test::GameRun& r) {
             question(r);
             r.p().main.SetFocus(r.p().main.Pic("picInterface"));
         },
         "picInterface", false},
        {"Oracle, its subject box", oracle, "txtSubject", false},
        {"Oracle, a page",
         [oracle, press](test::GameRun& r) {
             oracle(r);
             for (char ch : std::string("ring")) press(r, static_cast<std::int16_t>(ch - 32), ch);
             press(r, kEnter, 13);
         },
         "picInterface", true},
        {"prophecy", [](test::GameRun& r) { Start_Prophecy(r.game()); }, "picInterface", true},
    };
    for (const Case& c : cases)
        for (const std::int16_t key : {kF3, kF4}) {
            SCOPED_TRACE(std::string(c.mode) + (key == kF3 ? ", F3" : ", F4"));
            test::GameRun run;
            run.Start();
            c.start(run);
            Form& frm = run.p().main;
            ASSERT_TRUE(frm.focus());
            ASSERT_EQ(frm.focus()->name(), c.focus);
            Json before;
            run.game().Dump_State(before);
            const std::string message = frm.Lbl("lblMessage").caption();
            const bool notice = frm.Lbl("lblContinue").visible();
            ASSERT_EQ(notice, c.page);
            press(run, key);
            EXPECT_FALSE(frm.Fra("fraLoadSaveGame").visible());
            EXPECT_EQ(frm.Lbl("lblSideMessage").caption(), "You cannot load or save now!");
            EXPECT_EQ(frm.Lbl("lblSideMessage").fore_color(), RGB(192, 0, 0));
            EXPECT_EQ(frm.Lbl("lblMessage").caption(), message);
            EXPECT_EQ(frm.Lbl("lblContinue").visible(), notice);
            EXPECT_EQ(frm.focus()->name(), c.focus);
            Json after;
            run.game().Dump_State(after);
            for (const char* part : {"game", "actor", "oracle", "camera", "player"})
                EXPECT_EQ(after.Find(part)->Dump(), before.Find(part)->Dump()) << part;
        }
}

// ----------------------------------------------------------------------------------------
// Where the saves go

TEST(SaveFolder, AnUnwritableProgramFolderSendsTheSavesToTheUsersDataFolder) {
    test::TempDir home;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string kept = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    {
        test::GameRun run;
        WriteFile(run.folder() + "/GameSave", "a file where the folder should be");
        run.Start();
        Kest_Game& g = run.game();
        EXPECT_EQ(g.Folders->Fallback(), home.path() + "/vorzakh/GameSave");
        ASSERT_TRUE(g.Save("away"));
        EXPECT_TRUE(fs::exists(home.path() + "/vorzakh/GameSave/$GS_away_oPlr.SAV"));
        EXPECT_EQ(g.Last_Saved(), "away");
        ASSERT_FALSE(run.p().warnings.empty());
        EXPECT_NE(run.p().warnings[0].find("saves go to"), std::string::npos);
    }
    {
        // A replay's own folder wins over the fallback.
        test::GameRun run;
        test::TempDir sandbox;
        WriteFile(run.folder() + "/GameSave", "a file");
        run.p().files.Redirect("GameSave", sandbox.path());
        run.Start();
        EXPECT_EQ(run.game().Folders->Fallback(), "");
        ASSERT_TRUE(run.game().Save("boxed"));
        EXPECT_TRUE(fs::exists(sandbox.path() + "/$GS_boxed_oPlr.SAV"));
    }
    if (old)
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace vz
