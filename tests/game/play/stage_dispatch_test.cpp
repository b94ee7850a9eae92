/*
 * Checks the stage dispatch, which picks the stage script, the enemy and part steps, the scenery,
 * the rules and the enemy layer draw by g_GameState.StageIndex, from routines registered per stage
 * index. Each test routine here appends a code to g_calls, so a test learns which routine ran, and
 * with what arguments, by comparing the recorded list. The fixture resets the game state and every
 * registration before and after each test, so no registration carries into the next test.
 * Registrations at out-of-range indexes are expected to be dropped. An unregistered or
 * out-of-range index is expected to get a default, stage index 0's routine or nothing, depending
 * on the kind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/play_state.h"
#include "game/play/stage_dispatch.h"

namespace {

// What the registered routines saw.
std::vector<int> g_calls;

// Records only its Id, so the list shows which stage's script ran and in what order.
template <int Id>
void Script() {
    g_calls.push_back(Id);
}

template <int Id>
bool StepEnemy(i32 enemy, i32 state) {
    // Packs the routine and both arguments into one number: StepEnemy<1>(3, 2) records 1000 + 30 +
    // 2 = 1032.
    g_calls.push_back(Id * 1000 + enemy * 10 + state);
    // Returns false, unlike the default's true, so the result alone shows that a registered
    // routine ran.
    return false;
}

template <int Id>
void StepPart(i32 difficulty, i32 enemy, EnemyPart* part, const f32 parentPos[2], const f32* parentAngle) {
    // Records Id * 10 + difficulty; the checks below pin the other arguments to CallPartStep's
    // fixed values, so only the difficulty handed on can vary between cases.
    g_calls.push_back(Id * 10 + difficulty);
    EXPECT_EQ(enemy, 4);
    EXPECT_EQ(part, &g_EnemyPartPool[7]);
    EXPECT_EQ(parentPos[1], 2.0f);
    EXPECT_EQ(*parentAngle, 0.5f);
}

void DrawLayer(i32 layer) { g_calls.push_back(100 + layer); }

void PlanBackground(BackgroundPlan& plan) {
    // Sets overlay so the plan returned by BuildBackgroundPlan shows that this routine filled it.
    plan.overlay = true;
    g_calls.push_back(201);
}
void ScrollBackground() { g_calls.push_back(202); }

class StageDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the game state and the dispatch before g_calls is cleared, so no earlier test's
        // registrations or stage index reach this one.
        ResetGameState();
        ResetStageDispatch();
        g_calls.clear();
    }
    void TearDown() override {
        ResetGameState();
        ResetStageDispatch();
    }
    // Uses fixed enemy 4, pool slot 7, position y 2.0 and angle 0.5, the values StepPart checks.
    void CallPartStep() {
        const f32 pos[2] = {1.0f, 2.0f};
        const f32 angle = 0.5f;
        DispatchStepPart(4, &g_EnemyPartPool[7], pos, &angle);
    }
};

TEST_F(StageDispatchTest, DefaultsKeepPlayRunningWithoutContent) {
    // Runs from -1 to kStageCount, one index past each end of the valid range.
    for (i32 stage = -1; stage <= kStageCount; ++stage) {
        g_GameState.StageIndex = stage;
        EXPECT_TRUE(DispatchStepEnemy(0, 101));  // the enemy stays; nothing loops forever
        CallPartStep();
        DispatchDrawEnemyLayer(1);
    }
}

TEST_F(StageDispatchTest, ScriptsRunByStageIndexAndAdvanceTheFrame) {
    RegisterStageScript(0, Script<1>);
    RegisterStageScript(1, Script<2>);
    RegisterStageScript(2, Script<3>);
    RegisterStageScript(3, Script<4>);
    RegisterStageScript(4, Script<5>);
    // Seven runs: 5 and -1 have no script, so only five codes are recorded, but every run still
    // counts a frame, giving 7.
    for (i32 stage : {0, 1, 2, 3, 4, 5, -1}) {
        g_GameState.StageIndex = stage;
        RunStageScript();
    }
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2, 3, 4, 5}));  // other indexes only count the frame
    EXPECT_EQ(g_GameState.StageScriptFrame, 7);
}

// The default timeline keeps the closing rule: the stage finishes in the
// closing phase once no transition runs, and only then.
TEST_F(StageDispatchTest, DefaultScriptFinishesTheStageInTheClosingPhase) {
    for (i32 stage = 0; stage < kStageCount; ++stage) {
        // Resetting the game state for each stage restarts the frame counter, so the two runs
        // below leave it at 2.
        ResetGameState();
        g_GameState.StageIndex = stage;
        // Phase 33 is not the closing phase, so the stage must not finish yet.
        g_GameState.StageScriptPhase = 33;
        RunStageScript();
        EXPECT_EQ(g_GameState.StageFinished, 0);
        g_GameState.StageScriptPhase = kClosingPhase;
        RunStageScript();
        EXPECT_EQ(g_GameState.StageFinished, 1) << stage;
        EXPECT_EQ(g_GameState.StageScriptFrame, 2);
    }
}

TEST_F(StageDispatchTest, EnemyStepsByStageIndexWithStageZeroForOthers) {
    RegisterStepEnemy(0, StepEnemy<1>);
    RegisterStepEnemy(1, StepEnemy<2>);
    RegisterStepEnemy(4, StepEnemy<5>);
    RegisterStepEnemy(5, StepEnemy<9>);  // ignored
    const i32 stages[] = {0, 1, 4, 7, -3};
    for (i32 stage : stages) {
        g_GameState.StageIndex = stage;
        EXPECT_FALSE(DispatchStepEnemy(3, 2));
    }
    // Stages 7 and -3 fall back to stage index 0's routine and record 1032 again; stage 4 records
    // 5032 from StepEnemy<5>.
    EXPECT_EQ(g_calls, (std::vector<int>{1032, 2032, 5032, 1032, 1032}));
    g_calls.clear();
    RegisterStepEnemy(1, nullptr);  // back to the default
    g_GameState.StageIndex = 1;
    // The default step returns true and records nothing.
    EXPECT_TRUE(DispatchStepEnemy(3, 2));
    EXPECT_TRUE(g_calls.empty());
}

// The stage's part step is handed the difficulty: HARD for any value but
// EASY and NORMAL; an unknown stage index runs stage index 0's.
TEST_F(StageDispatchTest, PartStepsByStageHandedTheDifficulty) {
    RegisterStepPart(0, StepPart<1>);
    RegisterStepPart(3, StepPart<4>);
    RegisterStepPart(kStageCount, StepPart<9>);  // ignored
    struct Case {
        i32 stage;
        i32 difficulty;
        std::vector<int> expected;  // Id * 10 + the difficulty handed on
    };
    // {3, 7} and {3, -1} both record 42, since any difficulty but EASY and NORMAL becomes HARD;
    // {9, 1} records 11 through stage index 0's routine; {1, 0} records nothing, because a valid
    // index without a registration does not fall back.
    const Case cases[] = {{0, 0, {10}}, {0, 1, {11}},  {0, 2, {12}},           {3, 0, {40}},
                          {3, 1, {41}}, {3, 2, {42}},  {3, 7, {42}},           {3, -1, {42}},
                          {9, 1, {11}}, {-1, 0, {10}}, {kStageCount, 2, {12}}, {1, 0, {}}};
    for (const Case& c : cases) {
        g_calls.clear();
        g_GameState.StageIndex = c.stage;
        g_GameState.Difficulty = c.difficulty;
        CallPartStep();
        EXPECT_EQ(g_calls, c.expected) << c.stage << "/" << c.difficulty;
    }
}

// A stage's scenery gives LoadStage its row and the background its plan and
// scroll; a stage without one loads nothing and draws and scrolls nothing.
TEST_F(StageDispatchTest, SceneryByStageIndexWithNoneForOthers) {
    static const StageScenery kWithBackground{
        .load = {.zoom = 3.0f, .music = 4}, .planBackground = PlanBackground, .scrollBackground = ScrollBackground};
    // A load row without background routines, so the load table is found but the plan stays empty
    // and nothing scrolls.
    static const StageScenery kWithout{.load = {.zoom = 7.0f}};
    RegisterStageScenery(0, &kWithBackground);
    RegisterStageScenery(2, &kWithout);
    RegisterStageScenery(kStageCount, &kWithBackground);  // ignored
    RegisterStageScenery(-1, &kWithBackground);           // ignored
    EXPECT_EQ(FindStageScenery(0), &kWithBackground);
    EXPECT_EQ(FindStageScenery(2), &kWithout);
    for (i32 stage : {1, -1, kStageCount}) EXPECT_EQ(FindStageScenery(stage), nullptr) << stage;
    ASSERT_NE(StageLoadTable(0), nullptr);
    EXPECT_EQ(StageLoadTable(0)->music, 4);
    EXPECT_EQ(StageLoadTable(2)->zoom, 7.0f);
    EXPECT_EQ(StageLoadTable(1), nullptr);

    g_GameState.StageIndex = 0;
    EXPECT_TRUE(BuildBackgroundPlan().overlay);
    UpdateBackgroundScroll();
    EXPECT_EQ(g_calls, (std::vector<int>{201, 202}));
    for (i32 stage : {2, 1, kStageCount}) {
        g_calls.clear();
        g_GameState.StageIndex = stage;
        // Set to 5 so the check below shows that the scroll left it untouched.
        g_GameState.BackgroundScrollY = 5;
        const BackgroundPlan plan = BuildBackgroundPlan();
        EXPECT_TRUE(plan.blits.empty() && plan.clouds.empty() && !plan.overlay) << stage;
        UpdateBackgroundScroll();
        EXPECT_EQ(g_GameState.BackgroundScrollY, 5) << stage;
        EXPECT_TRUE(g_calls.empty()) << stage;
    }
    ResetStageDispatch();
    EXPECT_EQ(FindStageScenery(0), nullptr);
}

// A stage's rules by its index, their report part with the stage report;
// the defaults for every other index, after a null and after the reset.
TEST_F(StageDispatchTest, RulesByStageIndexWithTheirReportAndDefaultsForOthers) {
    static const StageRules kOwn{
        .storyFirst = 3, .storyLast = 4, .fieldPans = true, .report = {.picture = "report_15", .clearedMusic = 0}};
    RegisterStageRules(1, &kOwn);
    RegisterStageRules(kStageCount, &kOwn);  // ignored
    RegisterStageRules(-1, &kOwn);           // ignored
    EXPECT_EQ(&StageRulesOf(1), &kOwn);
    EXPECT_EQ(&StageReportRulesOf(1), &kOwn.report);
    for (i32 stage : {0, -1, kStageCount}) {
        const StageRules& rules = StageRulesOf(stage);
        // A default's storyFirst above its storyLast makes an empty range of story flags.
        EXPECT_GT(rules.storyFirst, rules.storyLast) << "no flags of its own: " << stage;
        EXPECT_FALSE(rules.fieldPans || rules.zoomSlowsSideways || rules.logsRank) << stage;
        EXPECT_EQ(StageTitleBand(stage), stage) << "its own band";
        EXPECT_STREQ(StageReportRulesOf(stage).picture, "report_01") << stage;
    }
    // Registering nullptr restores the defaults for index 1.
    RegisterStageRules(1, nullptr);
    EXPECT_NE(&StageRulesOf(1), &kOwn);
    EXPECT_STREQ(StageReportRulesOf(1).picture, "report_01");
    RegisterStageRules(1, &kOwn);
    ResetStageDispatch();
    EXPECT_NE(&StageRulesOf(1), &kOwn);
    EXPECT_NE(&StageReportRulesOf(1), &kOwn.report);
}

TEST_F(StageDispatchTest, DrawEnemyLayerGoesToTheRegisteredRoutine) {
    // Before any registration this call records nothing, so g_calls ends with only the two later
    // layers, 100 and 101.
    DispatchDrawEnemyLayer(0);
    RegisterDrawEnemyLayer(DrawLayer);
    DispatchDrawEnemyLayer(0);
    DispatchDrawEnemyLayer(1);
    EXPECT_EQ(g_calls, (std::vector<int>{100, 101}));
}

}  // namespace
