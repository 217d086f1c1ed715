#include "fuzz/targets.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "app/demo.h"
#include "characters/kest_oracle.h"
#include "characters/kest_texts.h"
#include "compile.h"
#include "platform/bmp.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "rules/saves.h"
#include "scenes/kest_introextro.h"
#include "shell/frm_main.h"
#include "support/answering_host.h"
#include "support/invariants.h"
#include "tmx.h"
#include "world/board_store.h"
#include "world/kest_camera.h"

namespace vz::fuzz {
namespace {

namespace fs = std::filesystem;

std::string& Fixture() {
    static std::string folder;
    return folder;
}

// One game for the whole run, started in a private copy of the fixture set: each input only
// replaces the files its reader reads.
class Game {
  public:
    static Game& Get() {
        static Game game;
        return game;
    }
    Platform& p() { return *p_; }
    FrmMain& frm() { return *frm_; }
    Kest_Game& game() { return *frm_->Game; }
    // An input's file: its bytes are what the game reads under that name from now on. The
    // file is also put on the disk the first time, so that the game finds and lists it; later
    // inputs only change what a read answers, as writing and reading files costs more than
    // most inputs' runs.
    void Write(const std::string& rel, const std::string& bytes) {
        auto& held = held_[Key(rel)];
        if (!held) {
            const fs::path at = fs::path(folder_) / rel;
            fs::create_directories(at.parent_path());
            std::ofstream(at, std::ios::binary) << bytes;
        }
        held = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
    // Back to a playing hero at a home cell (level 1 unless said) after whatever the last
    // input did.
    void Reset(int level = 1, int row = 6, int column = 6) {
        game().Main->End_Moment();
        // A warp redraws the view, and one to another level reads that level's sheet: most
        // inputs leave the hero where he was.
        const Kest_Player& hero = *game().Player;
        if (hero.Level() != level || hero.LX != row || hero.LY != column || hero.Dead())
            frm().Warp(level, row, column);
        p().warnings.clear();
    }

  private:
    Game() {
        std::string tmpl = (fs::temp_directory_path() / "vz-fuzz-XXXXXX").string();
        folder_ = std::string(::mkdtemp(tmpl.data())) + "/game";
        fs::copy(Fixture(), folder_, fs::copy_options::recursive);
        PlatformConfig cfg;
        cfg.program_folder = folder_;
        cfg.clock_origin_epoch_ms = 1767225600000;
        cfg.command_line = {"/nointro"};
        p_ = std::make_unique<Platform>(cfg);
        p_->files.stand_in = [this](const std::string& path) {
            const auto it = held_.find(Key(path));
            return it == held_.end() ? std::nullopt : it->second;
        };
        frm_ = std::make_unique<FrmMain>(*p_);
        p_->loop.set_host(&host_);
        p_->main.Load();
        p_->main.set_visible(true);
        p_->main.Resize();
        p_->main.Activate();
    }

    // A game path or a path under the folder, as one key: relative, "\\" between folders,
    // lower case (names match without regard to case).
    std::string Key(std::string path) const {
        const auto lower = [](char c) {
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        };
        const std::string& app = p_ ? p_->files.application() : folder_;
        if (path.size() >= app.size() &&
            std::equal(app.begin(), app.end(), path.begin(),
                       [&](char a, char b) { return lower(a) == lower(b); }))
            path.erase(0, app.size());
        for (char& c : path) c = c == '/' ? '\\' : lower(c);
        return path;
    }

    std::string folder_;
    std::map<std::string, std::optional<std::vector<std::uint8_t>>> held_;
    test::AnsweringHost host_;
    std::unique_ptr<Platform> p_;
    std::unique_ptr<FrmMain> frm_;
};

std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Windows bitmaps: icon sheets, saved pictures, window pictures. What the header check
// accepts, the decoder reads, at the header's size.
std::string Bitmaps(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    BmpInfo info;
    const bool header = ReadBmpHeader(bytes, size, info, nullptr);
    Image img;
    std::string error;
    const bool decoded = DecodeBmp(bytes, img, &error);
    if (header != decoded) return "the header check and the decoder disagree";
    if (decoded && (img.width != info.width || img.height != info.height ||
                    img.pixels.size() != static_cast<std::size_t>(img.width) * img.height))
        return "decoded size differs from the header";
    if (!decoded && error.empty()) return "a refusal without a reason";
    Surface s;
    if (s.LoadBmp(bytes) != decoded) return "the surface and the decoder disagree";
    return "";
}

// The events a demo's repeat counts ("x976868") ask for, over-counted: every "x" followed by
// digits counts.
std::uint64_t Repeats(const std::string& text) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != 'x' || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) continue;
        std::uint64_t n = 0;
        for (std::size_t j = i + 1; j < text.size() && n < 100'000'000 &&
                                    std::isdigit(static_cast<unsigned char>(text[j]));
             ++j)
            n = n * 10 + static_cast<std::uint64_t>(text[j] - '0');
        sum += n;
    }
    return sum;
}

// Demos: read, and what was read can be written out again and read back the same.
std::string Demos(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::string text = Text(data, size);
    // Spreading a repeat into up to 500,000 events takes a tenth of a second and shows nothing
    // ten thousand would not; the limit itself is a case of the demo tests.
    if (Repeats(text) > 10'000) return "";
    const auto demo = ParseDemo(text, &error);
    if (!demo) {
        if (error.rfind("line ", 0) != 0) return "an error without its line: " + error;
        // A zero byte stops the reading on its own line, wherever it is.
        const auto nul = text.find('\0');
        const auto line =
            std::count(text.begin(), text.begin() + static_cast<long>(std::min(nul, text.size())),
                       '\n') +
            1;
        if (nul != std::string::npos && error.rfind("line " + std::to_string(line) + ":", 0) != 0)
            return "a zero byte on line " + std::to_string(line) + " reported as " + error;
        return "";
    }
    // A repeat count expands into as many events (up to the reader's limit): writing a million
    // of them out again proves no more than a thousand, and takes seconds.
    if (demo->events.size() > 10000) return "";
    std::string again = FormatHeader(demo->header);
    for (const auto& ev : demo->events)
        if (ev.kind == DemoEvent::Kind::Input)
            again += FormatEvent(ev.at.value_or(0), ev.input,
                                 ev.list_text.empty() ? std::nullopt
                                                      : std::optional<std::string>(ev.list_text)) +
                     "\n";
    if (!ParseDemo(again, &error)) return "a demo written from a read one does not read: " + error;
    return "";
}

// Board files and board-state files, read into the store of a running game, which then draws
// the view from them (once: each drawing is 440,000 sanitized pixel copies).
std::string Boards(const std::uint8_t* data, std::size_t size) {
    Game& g = Game::Get();
    g.Reset(2, 45, 50);  // the level whose board is fuzzed: no sheet read back and forth
    const auto parts = Split(data, size, 2);
    g.Write("Resources/Cata2.brd", parts[0]);
    g.Write("GameSave/$BS_F_bStat.SAV", parts[1]);
    Kest_Camera& cam = *g.game().Camera;
    BoardStore store;
    store.ReadBoard(g.p().files, "Resources\\Cata2.brd", 2);
    store.LoadState(g.p().files, "GameSave\\", "F");
    cam.Replace_Board("2", "Resources\\Cata2.brd");
    g.frm().Warp(2, 45, 50);  // draws the view from the new board
    return test::Broken_Invariant(g.frm());
}

// A whole saved game: picture, board state and the two player files, listed in the dialog,
// shown, loaded and played on a little.
std::string SavedGames(const std::uint8_t* data, std::size_t size) {
    Game& g = Game::Get();
    g.Reset();
    const auto parts = Split(data, size, 4);
    g.Write("GameSave/$GP_F.BMP", parts[0]);
    g.Write("GameSave/$BS_F_bStat.SAV", parts[1]);
    g.Write("GameSave/$GS_F_pData.SAV", parts[2]);
    g.Write("GameSave/$GS_F_oPlr.SAV", parts[3]);
    Form& frm = g.p().main;
    frm.DeliverKey(114, 0, -1);  // F3: the dialog with its list
    ListBox& list = frm.Lsb("lsbGameSaves");
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == "F") frm.DeliverClick(list, i);
    frm.DeliverKey(27, 0, 27);
    g.game().Load("F");
    if (std::string broken = test::Broken_Invariant(g.frm()); !broken.empty()) return broken;
    static const std::int16_t kKeys[] = {38, 39, 40, 37, 'M', 27, 'V'};
    for (std::int16_t key : kKeys) {
        frm.DeliverKey(key, 0, -1);
        if (std::string broken = test::Broken_Invariant(g.frm()); !broken.empty())
            return "after a key: " + broken;
    }
    return "";
}

// The two player files alone, as a load and as the dialog's peek at a save's position read
// them.
std::string PlayerFiles(const std::uint8_t* data, std::size_t size) {
    Game& g = Game::Get();
    g.p().warnings.clear();
    const auto parts = Split(data, size, 2);
    g.Write("GameSave/$GS_P_oPlr.SAV", parts[0]);
    g.Write("GameSave/$GS_P_pData.SAV", parts[1]);
    Kest_Player hero(g.game());
    std::int16_t wx = 0, wy = 0, level = 0;
    hero.Load_PlayerSaved_Data("GameSave\\", "P", wx, wy, level);
    if (hero.Load("GameSave\\", "P")) {
        // The player record alone accepts what the checks of a whole load refuse; only the
        // position must stay on the board.
        if (hero.LX < 1 || hero.LX > 88 || hero.LY < 1 || hero.LY > 104)
            return "a loaded position off the board";
    }
    return "";
}

// The record files of the resources folder: the first byte picks the file. A button file is
// loaded and every set of it pressed from where the hero stands to press it.
std::string RecordFiles(const std::uint8_t* data, std::size_t size) {
    Game& g = Game::Get();
    g.Reset();
    if (size == 0) return "";
    const int which = data[0] % 4;
    const std::string bytes = Text(data + 1, size - 1);
    Kest_Game& game = g.game();
    Kest_Camera& cam = *game.Camera;
    switch (which) {
        case 0:
            g.Write("Resources/$WinDiPa.DAT", bytes);
            game.Oracle->Load();
            for (const char* word : {"DEMON", "RING", "GEMS", "", "VORZAKH"}) {
                game.Oracle->StartDialog(word);
                for (int i = 0; i < 5; ++i) game.Oracle->Continue();
            }
            game.Main->End_Moment();
            break;
        case 1:
            g.Write("Resources/$QUES1.DAT", bytes);
            cam.Questions->Load(1);
            break;
        case 2:
            g.Write("Resources/$TellMe.DAT", bytes);
            cam.Signs->Load();
            break;
        default: {
            g.Write("Resources/$Traps1.DAT", bytes);
            cam.Traps->Load(1);
            const std::vector<Kest_Trap> traps = cam.Traps->Traps1();
            int pressed = 0;
            for (const Kest_Trap& t : traps) {
                if (pressed++ == 4) break;
                const int row = (t.Location - 1) / 104 + 1, column = (t.Location - 1) % 104 + 1;
                if (row >= 88) continue;
                for (std::int16_t key : {'R', 'B', 'Y'}) {
                    // A warp redraws the view: only when a button moved him.
                    const Kest_Player& hero = *game.Player;
                    if (hero.Level() != 1 || hero.LX != row + 1 || hero.LY != column)
                        g.frm().Warp(1, row + 1, column);
                    cam.Find_Buttons(t.Location);
                    cam.Button_Press(key);
                    if (std::string broken = test::Broken_Invariant(g.frm()); !broken.empty())
                        return "after a button of cell " + std::to_string(t.Location) + ": " +
                               broken;
                    game.Player->Str = game.Player->MaxStr;
                    if (game.Player->Dead()) g.frm().Warp(1, 6, 6);
                }
            }
            cam.Traps->Load(1);
            break;
        }
    }
    return test::Broken_Invariant(g.frm());
}

// The map-colour file of level 1, read, and every tile code's square coloured from it as the
// map draws it (painting all 9,152 squares would cost twenty times the reading).
std::string MapColours(const std::uint8_t* data, std::size_t size) {
    Game& g = Game::Get();
    g.p().warnings.clear();
    g.Write("Icon2Map1.txt", Text(data, size));
    Kest_Game& game = g.game();
    game.Load_Icons2Map(1);
    // Every code the file gave a colour, and the edges of the codes without one: colouring
    // all 258 codes each time took a third of the run.
    for (const auto& [key, colour] : *game.Icons2Map)
        if (key.rfind("ICM_", 0) == 0) game.Map_Colour(std::atoi(key.c_str() + 4));
    for (const int code : {-1, 0, 15, 16, 255, 256}) game.Map_Colour(code);
    return "";
}

// Big pictures and the lava pattern, loaded and drawn.
std::string Pictures(const std::uint8_t* data, std::size_t size) {
    Game& g = Game::Get();
    g.p().warnings.clear();
    const auto parts = Split(data, size, 2);
    g.Write("Resources/Big/King.Big", parts[0]);
    g.Write("Resources/azaroth.ico", parts[1]);
    Kest_IntroExtro& intro = *g.game().Intro;
    intro.Load_Big("Big\\King.Big", 2);
    intro.Draw_BigTo("picInterface", 40, 40, 2);
    g.game().Azaroth_InLava(64, 48);
    return "";
}

// The reader-level targets below read their files straight into the game's own objects and
// look at what came out, without drawing or playing: fast enough for millions of inputs. The
// targets above drive the game with the same files.

// A board file and a board-state file, read into a store: each is taken whole (its first
// 9,152 bytes, or all four levels) or leaves the store as it was.
std::string BoardReads(const std::uint8_t* data, std::size_t size) {
    Game& g = Game::Get();
    const auto parts = Split(data, size, 2);
    g.Write("Resources/Cata3.brd", parts[0]);
    g.Write("GameSave/$BS_B_bStat.SAV", parts[1]);
    const auto held = std::make_unique<BoardStore>();
    BoardStore& store = *held;
    const bool board = store.ReadBoard(g.p().files, "Resources\\Cata3.brd", 5);
    if (board != (parts[0].size() >= BoardStore::kBoardBytes)) return "a board read whole or not";
    if (!std::equal(store.Slot(5), store.Slot(5) + BoardStore::kBoardBytes,
                    board ? reinterpret_cast<const std::uint8_t*>(parts[0].data()) : store.Slot(0)))
        return "a board's cells differ from its file";
    const bool state = store.LoadState(g.p().files, "GameSave\\", "B");
    if (state != (parts[1].size() >= BoardStore::kStateBytes)) return "a state read whole or not";
    for (int slot = 1; slot <= 4; ++slot) {
        const auto* from = state ? reinterpret_cast<const std::uint8_t*>(parts[1].data()) +
                                       (slot - 1) * BoardStore::kBoardBytes
                                 : store.Slot(0);
        if (!std::equal(store.Slot(slot), store.Slot(slot) + BoardStore::kBoardBytes, from))
            return "level " + std::to_string(slot) + " differs from the state file";
    }
    return "";
}

// A whole saved game as a load checks it: the checks of a load, the board states, and the two
// player files read by a hero of their own. What the checks accept must be a hero the
// game can play.
std::string SaveReads(const std::uint8_t* data, std::size_t size) {
    Game& g = Game::Get();
    g.p().warnings.clear();
    const auto parts = Split(data, size, 4);
    g.Write("GameSave/$GP_R.BMP", parts[0]);
    g.Write("GameSave/$BS_R_bStat.SAV", parts[1]);
    g.Write("GameSave/$GS_R_pData.SAV", parts[2]);
    g.Write("GameSave/$GS_R_oPlr.SAV", parts[3]);
    const bool refused = static_cast<bool>(g.game().Check_Save("R"));
    Kest_Player hero(g.game());
    std::int16_t wx = 0, wy = 0, level = 0;
    const bool position = hero.Load_PlayerSaved_Data("GameSave\\", "R", wx, wy, level);
    const bool loaded = hero.Load("GameSave\\", "R");
    BoardStore boards;
    const bool state = boards.LoadState(g.p().files, "GameSave\\", "R");
    if (refused) return "";
    if (!position || !loaded || !state) return "a save the checks accept does not load";
    if (hero.Str < 1 || hero.Str > hero.MaxStr || hero.Money < 0 || hero.Money > 9999)
        return "an accepted save breaks the hero's limits";
    if (hero.Level() < 1 || hero.Level() > 4 || hero.LX < 1 || hero.LX > 88 || hero.LY < 1 ||
        hero.LY > 104 || hero.LY != hero.WX + hero.SX / 16 || hero.LX != hero.WY + hero.SY / 12)
        return "an accepted save puts the hero off his view or the board";
    return "";
}

// The record files of the resources folder, read: the first byte picks the file. The
// Oracle's stories are also opened once; every record kept must be found on its cell.
std::string RecordReads(const std::uint8_t* data, std::size_t size) {
    Game& g = Game::Get();
    g.p().warnings.clear();
    if (size == 0) return "";
    const std::string bytes = Text(data + 1, size - 1);
    Kest_Game& game = g.game();
    Kest_Camera& cam = *game.Camera;
    switch (data[0] % 4) {
        case 0:
            g.Write("Resources/$WinDiPa.DAT", bytes);
            game.Oracle->Load();
            game.Oracle->StartDialog("DEMON");
            game.Oracle->Continue();
            game.Main->End_Moment();
            break;
        case 1:
            g.Write("Resources/$QUES2.DAT", bytes);
            cam.Questions->Load(2);
            break;
        case 2:
            g.Write("Resources/$TellMe.DAT", bytes);
            cam.Signs->Load();
            break;
        default:
            g.Write("Resources/$Traps2.DAT", bytes);
            cam.Traps->Load(2);
            for (const Kest_Trap& t : cam.Traps->Traps1()) {
                if (t.Location < 1 || t.Location > 88 * 104) return "a button kept off the board";
                if (!cam.Traps->Locate(t.Location)) return "a kept button not found on its cell";
            }
            break;
    }
    return "";
}

// The pixels the canvases of a source ask for ("canvas OUTPUT WIDTH HEIGHT ...").
std::uint64_t CanvasPixels(const std::string& text) {
    std::uint64_t sum = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, output;
        long long w = 0, h = 0;
        if (words >> word && word == "canvas" && words >> output >> w >> h && w > 0 && h > 0)
            sum += static_cast<std::uint64_t>(std::min(w, 1LL << 20) * std::min(h, 1LL << 20));
    }
    return sum;
}

// The lines of a source that start with `word`.
int LinesStartingWith(const std::string& text, const std::string& word) {
    int n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first == word) ++n;
    }
    return n;
}

// The content compiler's source readers: the first byte picks the kind of source.
std::string ContentSources(const std::uint8_t* data, std::size_t size) {
    static const char* const kKinds[] = {".board",  ".sheet",  ".pictures", ".texts",
                                         ".sounds", ".canvas", ".icons"};
    if (size == 0) return "";
    const std::string ext = kKinds[data[0] % 7];
    // A canvas of up to 4096 x 4096 pixels takes a second to draw, and draws each pixel as a
    // small one does: small canvases reach every clipping case.
    if (ext == ".canvas" && CanvasPixels(Text(data + 1, size - 1)) > 256 * 256) return "";
    // Each sheet is a whole 1300 x 196 picture: hundreds of them in one source (the fuzzer
    // grows such sources) take a second and read no differently from four.
    if ((ext == ".sheet" || ext == ".icons") &&
        LinesStartingWith(Text(data + 1, size - 1), "sheet") > 4)
        return "";
    const contentc::Source src("fuzz" + ext, Text(data + 1, size - 1));
    // An include names a small icon source of its own.
    const contentc::IncludeLoader load = [](const contentc::Source& from, int line,
                                            const std::string& name) {
        if (name.size() > 64) from.fail(line, "no such file");
        return contentc::Source(name, "icon 1\npixels 0 0 1\n0\nend\n");
    };
    try {
        contentc::compileSource(src, ext == ".icons" ? ".sheet" : ext, load);
    } catch (const contentc::SourceError& e) {
        if (e.line() < 1) return std::string("an error without a line: ") + e.what();
    }
    return "";
}

// The Tiled map reader: any bytes give the cells or an error with a line in the file.
std::string TiledMaps(const std::uint8_t* data, std::size_t size) {
    try {
        const auto cells = contentc::readTmxCells("fuzz.tmx", Text(data, size));
        if (cells.size() != 104 * 88)
            return "a map read with " + std::to_string(cells.size()) + " cells";
    } catch (const contentc::SourceError& e) {
        if (e.line() < 1) return std::string("an error without a line: ") + e.what();
    }
    return "";
}

}  // namespace

std::vector<std::string> Split(const std::uint8_t* data, std::size_t size, std::size_t parts) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < parts; ++i) {
        std::size_t n = 0;
        if (size - at >= 4) {
            n = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
                (static_cast<std::size_t>(data[at + 3]) << 24);
            at += 4;
        } else {
            at = size;
        }
        n = std::min(n, size - at);
        out.emplace_back(reinterpret_cast<const char*>(data + at), n);
        at += n;
    }
    out.emplace_back(reinterpret_cast<const char*>(data + at), size - at);
    return out;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i + 1 < parts.size()) {
            const std::size_t n = parts[i].size();
            for (int b = 0; b < 4; ++b) out += static_cast<char>((n >> (8 * b)) & 0xFF);
        }
        out += parts[i];
    }
    return out;
}

void Set_Fixture_Folder(const std::string& folder) {
    Fixture() = folder;
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> kTargets = {
        {"bitmaps", Bitmaps},
        {"demos", Demos},
        {"boards", Boards},
        {"saved_games", SavedGames},
        {"player_files", PlayerFiles},
        {"record_files", RecordFiles},
        {"map_colours", MapColours},
        {"pictures", Pictures},
        {"content_sources", ContentSources},
        {"tiled_maps", TiledMaps},
        {"board_reads", BoardReads},
        {"save_reads", SaveReads},
        {"record_reads", RecordReads},
    };
    return kTargets;
}

const Target* Find(const std::string& name) {
    for (const auto& t : Targets())
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace vz::fuzz
