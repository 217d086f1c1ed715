#include "shell/resource_set.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vz {
namespace {

TEST(ResourceSet, AcceptsACompleteSetAndListsEveryProblemOfAnIncompleteOne) {
    test::TempDir dir;
    const auto files = Resource_Files();
    EXPECT_EQ(files.size(), 4u * 5 + 2 + 13 + 2 + 2 + 33);
    for (const auto& f : files) {
        std::string rel = f.path;
        for (char& c : rel)
            if (c == '\\') c = '/';
        dir.WriteFile(rel, std::string(f.min_size, '\0'));
    }
    GameClock clock;
    FileSystem fs(dir.path(), clock);
    EXPECT_TRUE(Check_Resources(fs).empty());

    std::filesystem::remove(dir / "Resources/Cata3.brd");
    dir.WriteFile("Resources/Big/King.Big", std::string(1000, '\0'));
    const auto problems = Check_Resources(fs);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "Resources\\Cata3.brd: missing");
    EXPECT_EQ(problems[1], "Resources\\Big\\King.Big: too short (1000 bytes, needs at least 1024)");
}

}  // namespace
}  // namespace vz
