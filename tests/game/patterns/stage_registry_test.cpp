// The stage registry: one whole record per listed stage, in play order, and
// what RegisterStages hands the play scene and the enemy drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/enemy/enemy_draw.h"
#include "game/patterns/stage_registry.h"
#include "game/play/play_scene.h"
#include "game/play/records.h"
#include "game/play/stage_dispatch.h"
#include "game/shell/play_state.h"
#include "game/shell/replay.h"
#include "game/shell/stage_report_rules.h"

namespace {

class StageRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        ResetStageDispatch();
        ClearEnemyLooks();
    }
    void TearDown() override {
        ResetStageDispatch();
        ClearEnemyLooks();
        ResetGameState();
    }
};

TEST_F(StageRegistryTest, EveryListedStageHasAWholeRecordInPlayOrder) {
    ASSERT_EQ(StageContents().size(), static_cast<std::size_t>(kStageCount));
    EXPECT_EQ(kPlayableStages, kStageCount);  // the replay and progress files count the same stages
    for (i32 index = 0; index < kStageCount; ++index) {
        const StageContent& s = StageContents()[static_cast<std::size_t>(index)];
        SCOPED_TRACE(testing::Message() << "stage index " << index);
        EXPECT_EQ(s.number, index + 1) << "the list runs in play order from 1";
        EXPECT_FALSE(s.looks.empty());
        ASSERT_NE(s.behaviour, nullptr);
        EXPECT_FALSE(s.behaviour->states.empty());
        EXPECT_NE(s.stepEnemy, nullptr);
        EXPECT_FALSE(s.kinds.empty());
        EXPECT_NE(s.spawn, nullptr);
        EXPECT_NE(s.script, nullptr);
        EXPECT_NE(s.timeline, nullptr);
        ASSERT_NE(s.scenery, nullptr);
        EXPECT_NE(s.scenery->load.enemy[0], nullptr);
        EXPECT_NE(s.scenery->planBackground, nullptr);
        EXPECT_NE(s.scenery->scrollBackground, nullptr);
        ASSERT_NE(s.actions, nullptr);
        EXPECT_FALSE(s.actions->actions.empty());
        EXPECT_NE(s.stepParts, nullptr);
        EXPECT_NE(s.rules, nullptr);
    }
}

// A stage's own story flags, first..last (empty when first = last + 1).
struct FlagRange {
    i32 first, last;
};

// What is wrong with the story-flag ranges of stage indexes 0, 1, ...: a
// range outside the flags a replay keeps, or a flag two stages hold (a
// stage's load clears its range, so a shared flag loses another stage's
// events). One line a fault; none when they are right.
std::vector<std::string> FlagRangeFaults(const std::vector<FlagRange>& ranges) {
    std::vector<std::string> faults;
    std::array<i32, kStoryFlagCount> owner;
    owner.fill(-1);
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        const FlagRange& r = ranges[index];
        const std::string stage = "stage index " + std::to_string(index);
        if (r.first < 0 || r.last >= kStoryFlagCount || r.first > r.last + 1) {
            faults.push_back(stage + ": flags " + std::to_string(r.first) + ".." + std::to_string(r.last) +
                             " are not a range of the " + std::to_string(kStoryFlagCount) + " a replay keeps");
        }
        for (i32 f = std::max(r.first, 0); f <= r.last && f < kStoryFlagCount; ++f) {
            i32& o = owner[static_cast<std::size_t>(f)];
            if (o != -1)
                faults.push_back(stage + ": flag " + std::to_string(f) + " is stage index " + std::to_string(o) + "'s");
            o = static_cast<i32>(index);
        }
    }
    return faults;
}

// Each stage's story flags are its own and fit the replay's, and the flags
// its rules read (its rank's road, its report's pictures) are flags at all.
TEST_F(StageRegistryTest, StoryFlagRangesFitTheReplaysFlagsAndNeverOverlap) {
    std::vector<FlagRange> ranges;
    for (const StageContent& s : StageContents()) ranges.push_back({s.rules->storyFirst, s.rules->storyLast});
    EXPECT_EQ(FlagRangeFaults(ranges), std::vector<std::string>{});
    for (i32 index = 0; index < kStageCount; ++index) {
        SCOPED_TRACE(testing::Message() << "stage index " << index);
        const StageRules& r = *StageContents()[static_cast<std::size_t>(index)].rules;
        if (r.rankRouteFlag != -1) {
            EXPECT_GE(r.rankRouteFlag, 0);
            EXPECT_LT(r.rankRouteFlag, kStoryFlagCount);
        }
        for (const ReportPictureRule& picture : r.report.pictures) {
            EXPECT_GE(picture.storyFlag, 0) << picture.picture;
            EXPECT_LT(picture.storyFlag, kStoryFlagCount) << picture.picture;
            EXPECT_NE(picture.picture, nullptr);
        }
        EXPECT_NE(r.report.picture, nullptr);
    }
}

// The check finds what it is for: a shared flag, a stage that reuses
// another's range, a flag past the replay's.
TEST(StoryFlagRanges, AnOverlapOrAFlagOutsideTheReplaysIsAFault) {
    struct Case {
        std::vector<FlagRange> ranges;
        std::size_t faults;
    };
    const Case cases[] = {
        {{{0, 22}, {25, 42}, {49, 68}, {70, 75}, {80, 96}}, 0},
        {{{0, 22}, {23, 22}, {97, 99}}, 0},  // an empty range; the last flags
        {{{0, 22}, {22, 30}}, 1},            // flag 22 twice
        {{{0, 22}, {0, 22}}, 23},            // a stage reusing another's range
        {{{97, 100}}, 1},                    // flag 100 is past the replay's
        {{{-1, 3}}, 1},
        {{{10, 5}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ranges.size() << " flag ranges");
        EXPECT_EQ(FlagRangeFaults(c.ranges).size(), c.faults);
    }
    EXPECT_EQ(FlagRangeFaults({{0, 22}, {22, 30}}),
              std::vector<std::string>{"stage index 1: flag 22 is stage index 0's"});
}

// Each stage's records reach the play scene under its own index: its load
// row and background, its looks (a later stage's row wins a sprite kind
// two stages draw), its spawner's kinds.
TEST_F(StageRegistryTest, RegisterStagesHandsEveryStageToThePlayScene) {
    for (i32 index = 0; index < kStageCount; ++index) {
        EXPECT_EQ(FindStageScenery(index), nullptr);
        EXPECT_NE(&StageRulesOf(index), StageContents()[static_cast<std::size_t>(index)].rules);
    }
    RegisterStages();
    for (i32 index = 0; index < kStageCount; ++index) {
        const StageContent& s = StageContents()[static_cast<std::size_t>(index)];
        SCOPED_TRACE(testing::Message() << "stage index " << index);
        EXPECT_EQ(FindStageScenery(index), s.scenery);
        EXPECT_EQ(StageLoadTable(index), &s.scenery->load);
        EXPECT_EQ(&StageRulesOf(index), s.rules);
        EXPECT_EQ(&StageReportRulesOf(index), &s.rules->report);
        g_GameState.StageIndex = index;
        g_GameState.BackgroundZoom = s.scenery->load.zoom;  // as the stage's load sets it
        g_PlayerState[0].x = 320.0f;
        const BackgroundPlan plan = BuildBackgroundPlan();
        EXPECT_FALSE(plan.blits.empty());
        for (const EnemyLook& look : s.looks) {
            const EnemyLook* found = FindEnemyLook(look.firstKind);
            ASSERT_NE(found, nullptr) << look.firstKind;
            bool laterStageDrawsIt = false;
            for (i32 later = index + 1; later < kStageCount; ++later) {
                for (const EnemyLook& other : StageContents()[static_cast<std::size_t>(later)].looks) {
                    laterStageDrawsIt |= other.firstKind <= look.firstKind && look.firstKind <= other.lastKind;
                }
            }
            if (!laterStageDrawsIt) {
                EXPECT_EQ(found, &look) << look.firstKind;
            }
        }
        EXPECT_GE(s.spawn(s.kinds.front().kind), 0);
    }
    ResetPlayLists();
}

}  // namespace
