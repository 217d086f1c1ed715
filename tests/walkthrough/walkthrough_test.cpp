// The whole game, won on the shipped levels: full.demo plays a new game from the introduction
// to the Oracle's last words, and full.expect lists what each chapter's dump must show. A rule
// or a board that breaks the quest stops the walk (a step that does not arrive, a box left
// open) or changes a chapter's figures; a save on the way that cannot be loaded back shows
// its box.
#include <gtest/gtest.h>

#include <map>

#include "app/runner.h"
#include "support/expectations.h"

namespace vz {
namespace {

using test::Fact;
using test::ReadExpectations;
using test::ReadFile;
using test::Trim;

TEST(Walkthrough, TheWholeGameIsWonChapterByChapter) {
    const std::string demo_path = std::string(VZ_WALKTHROUGH) + "/full.demo";
    std::string error;
    const auto demo = ParseDemo(ReadFile(demo_path), &error);
    ASSERT_TRUE(demo) << error;
    const auto expected = ReadExpectations(std::string(VZ_WALKTHROUGH) + "/full.expect");
    ASSERT_EQ(expected.size(), 18u) << "one section for each chapter of full.demo";

    // Pictures are for `make screenshots`; this run has no renderer.
    std::vector<DemoEvent> events;
    for (const DemoEvent& ev : demo->events)
        if (ev.kind != DemoEvent::Kind::Shot) events.push_back(ev);

    RunConfig cfg = ConfigForDemo(*demo, demo_path, VZ_PROGRAM_DIR);
    std::map<std::string, Json> dumps;
    cfg.dump_to = [&dumps](const std::string& file, const Json& state) {
        EXPECT_EQ(dumps.count(file), 0u) << file << " dumped twice";
        dumps[file] = state;
    };
    const RunResult r = RunHeadlessGame(cfg, events, nullptr);
    ASSERT_EQ(r.status, 0) << r.error;

    for (const auto& [file, facts] : expected) {
        SCOPED_TRACE(file);
        const auto dump = dumps.find(file);
        ASSERT_NE(dump, dumps.end()) << "the walk never reached this chapter's end";
        for (const Fact& fact : facts) {
            SCOPED_TRACE("full.expect:" + std::to_string(fact.line));
            const Json* got = dump->second.Find(fact.path);
            ASSERT_NE(got, nullptr) << "the state has no " << fact.path;
            EXPECT_EQ(Trim(got->Dump(0)), fact.value) << fact.path;
        }
    }
    EXPECT_EQ(dumps.size(), expected.size()) << "a chapter's dump has no expectations";
    // Every save on the way is made and loaded back: a refusal only shows as a box.
    const Json* boxes = r.state_json.Find("boxes");
    ASSERT_NE(boxes, nullptr);
    const std::string shown = boxes->Dump(0);
    for (const char* refusal :
         {"Cannot Save", "Save Failed", "cannot be loaded", "Unable to locate"})
        EXPECT_EQ(shown.find(refusal), std::string::npos) << refusal << " in " << shown;
    // The run ends where the last chapter did: the ending over, the game won.
    ASSERT_NE(r.state_json.Find("game.GameOver"), nullptr);
    EXPECT_EQ(Trim(r.state_json.Find("game.GameOver")->Dump(0)), "true");
}

}  // namespace
}  // namespace vz
