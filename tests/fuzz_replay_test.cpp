// Every input that once broke a reader (found by `make fuzz` or by damaging our own files) is
// kept under tests/fuzz/TARGET/ and replayed here through the same target as the fuzzer runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/targets.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

TEST(FuzzFindings, EveryKeptInputIsHandledByItsReader) {
    fuzz::Set_Fixture_Folder(std::string(VZ_FIXTURES_BUILT) + "/basic");
    int replayed = 0;
    for (const auto& dir : fs::directory_iterator(VZ_FUZZ_INPUTS)) {
        if (!dir.is_directory()) continue;
        const fuzz::Target* target = fuzz::Find(dir.path().filename().string());
        ASSERT_NE(target, nullptr) << "no fuzz target " << dir.path().filename();
        for (const auto& f : fs::directory_iterator(dir.path())) {
            std::ifstream in(f.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            const std::string bytes = s.str();
            EXPECT_EQ(
                target->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
                << f.path().filename();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace vz
