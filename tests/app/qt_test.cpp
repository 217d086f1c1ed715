// The Qt view: key codes, painting, and the program run headless from end to end.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/qt_front.h"
#include "app/renderer.h"
#include "shell/main_form.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

TEST(VirtualKey, KeysGetTheirWindowsCodes) {
    struct {
        int qt;
        Qt::KeyboardModifiers mods;
        int vk;
    } cases[] = {
        {Qt::Key_Return, {}, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, {}, 27},
        {Qt::Key_Left, {}, 37},
        {Qt::Key_Up, {}, 38},
        {Qt::Key_Right, {}, 39},
        {Qt::Key_Down, {}, 40},
        {Qt::Key_0, {}, 48},
        {Qt::Key_9, {}, 57},
        {Qt::Key_A, {}, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_F1, {}, 112},
        {Qt::Key_F6, {}, 117},
        {Qt::Key_Percent, Qt::ShiftModifier, 53},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, 57},
        {Qt::Key_Apostrophe, {}, 222},
        {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_Shift, Qt::ShiftModifier, 0},
        {Qt::Key_Control, {}, 0},
        {Qt::Key_Alt, {}, 0},
        {Qt::Key_Tab, {}, 9},
        {Qt::Key_Delete, {}, 46},
    };
    for (auto c : cases) EXPECT_EQ(VirtualKey(c.qt, c.mods), c.vk) << std::hex << c.qt;
}

TEST(Renderer, ShowsPicturesAtTheirPlaceAndHidesHiddenOnes) {
    GameClock clock;
    Form frm("frmMain", clock);
    Design_frmMain(frm);
    PictureBox& view = frm.Pic("picInterface");
    view.surface().Resize(833, 529, RGB(0, 0, 0));
    view.surface().FillRect(10, 20, 4, 4, RGB(255, 85, 85));
    PictureBox& map = frm.Pic("picMap");
    map.surface().Resize(425, 361, RGB(0, 255, 0));  // hidden: must not show
    const QImage img = RenderForm(frm, QImage());
    ASSERT_EQ(img.size(), QSize(1192, 760));
    EXPECT_EQ(img.pixel(24 + 11, 24 + 21), qRgb(255, 85, 85));
    EXPECT_EQ(img.pixel(24 + 200, 24 + 150), qRgb(0, 0, 0));
    map.set_visible(true);
    const QImage with_map = RenderForm(frm, QImage());
    EXPECT_EQ(with_map.pixel(128 + 200, 104 + 150), qRgb(0, 255, 0));
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A program folder holding a copy of the built resources, so no test writes into a build.
class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::copy(fs::path(VZ_PROGRAM_DIR) / "Resources", fs::path(dir_.path()) / "Resources",
                 fs::copy_options::recursive);
        for (int i = 1; i <= 4; ++i) {
            const std::string name = "Icon2Map" + std::to_string(i) + ".txt";
            fs::copy_file(fs::path(VZ_PROGRAM_DIR) / name, fs::path(dir_.path()) / name);
        }
    }
    int Run(const std::string& args) {
        const std::string cmd = std::string(VZ_PROGRAM) + " --headless --program-folder " +
                                dir_.path() + " " + args + " 2>" + (dir_ / "stderr.txt");
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    test::TempDir dir_;
};

TEST_F(ProgramRun, HeadlessRunWritesScreenshotAndState) {
    ASSERT_EQ(
        Run("/nointro --screenshot " + (dir_ / "s.png") + " --state-out " + (dir_ / "s.json")), 0)
        << ReadAll(dir_ / "stderr.txt");
    QImage shot(QString::fromStdString(dir_ / "s.png"));
    EXPECT_EQ(shot.size(), QSize(1192, 760));
    const std::string state = ReadAll(dir_ / "s.json");
    EXPECT_NE(state.find("\"caption\": \"Vorzakh's Ascent v1.0\""), std::string::npos);
}

TEST_F(ProgramRun, MissingOrShortResourcesAreListedAndTheProgramStops) {
    std::filesystem::remove(dir_ / "Resources/Cata2.brd");
    std::ofstream(dir_ / "Resources/IDiam.ico", std::ios::binary) << "short";
    EXPECT_EQ(Run("/nointro --state-out " + (dir_ / "s.json")), 2);
    const std::string err = ReadAll(dir_ / "stderr.txt");
    EXPECT_NE(err.find("Resources\\Cata2.brd: missing"), std::string::npos) << err;
    EXPECT_NE(err.find("Resources\\IDiam.ico: too short (5 bytes"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "s.json"));
}

TEST_F(ProgramRun, ASmallScreenShowsItsBoxAndEndsInOrder) {
    ASSERT_EQ(Run("--screen 1024x768 --state-out " + (dir_ / "s.json")), 0)
        << ReadAll(dir_ / "stderr.txt");
    const std::string state = ReadAll(dir_ / "s.json");
    EXPECT_NE(state.find("\"title\": \"Screen Resolution\""), std::string::npos) << state;
}

TEST_F(ProgramRun, BadCommandLinesAreRefused) {
    EXPECT_EQ(Run("--screen nonsense"), 64);
    EXPECT_NE(ReadAll(dir_ / "stderr.txt").find("--screen"), std::string::npos);
}

}  // namespace
}  // namespace vz

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
