// The stage report: the comment and picture choices, the bonus arithmetic,
// the roads out of it, and its frames on the software device.
#include <gtest/gtest.h>

#include "game/patterns/stage_registry.h"
#include "game/shell/ending_scene.h"
#include "game/shell/music.h"
#include "game/shell/report_scene.h"
#include "tests/game/shell/scene_fixture.h"

namespace {

using scene_test::SceneTest;

// The report rules of the stage index's record.
const StageReportRules& ReportRulesOfStage(i32 stage) {
    // No range check here: a negative stage becomes a huge index and the record's rules pointer is
    // dereferenced unchecked, so callers pass only indices the stage list holds.
    return StageContents()[static_cast<std::size_t>(stage)].rules->report;
}

// Every stage's report rules registered as the stage registry does.
void RegisterStageReports() {
    // The report scene tests call this in SetUp so each stage index looks up its own rules; their
    // TearDown resets the registry again.
    for (i32 stage = 0; stage < kStageCount; ++stage) RegisterStageReport(stage, &ReportRulesOfStage(stage));
}

// Each row fixes the stage's comment rule, the two scores, the rank and the expected image, face
// and cell; the balloon position is derived from the row, not listed, e.g. stage 3 with image 1
// expects 270, while kLast with image 1 expects 370.
TEST(ReportComment, ByStageParityAndRank) {
    constexpr i32 kLast = kPlayableStages - 1;  // the stage whose report leads to the ending
    struct Case {
        i32 stage, runScore, stagePoints, rank;
        ReportComment want;
    };
    // The last three rows feed a rank of 0, a negative run score and two maximal i32 values; each
    // must still land on one of the ten cells, here the same cells the worst-rank and best-rank
    // rows give.
    const Case cases[] = {
        {0, 100, 0, 5, {0, 0, 0}},  // even, best rank: the first cell
        {1, 100, 1, 1, {0, 4, 9}},  // odd, worst rank: the last cell
        {2, 7, 0, 3, {0, 2, 5}},
        {3, 1, 0, 5, {1, 12, 0}},  // v = 1 shows cell 0
        {3, 0, 0, 1, {1, 8, 8}},
        {3, 2, 1, 2, {1, 9, 7}},
        {kLast, 3, 0, 1, {1, 13, 1}},  // the last stage always the same
        {kLast, 0, 0, 5, {1, 13, 1}},
        // Out-of-range input stays within the ten cells.
        {0, 0, 0, 0, {0, 4, 9}},                    // no rank
        {0, -1, 0, 5, {0, 0, 0}},                   // a negative remainder
        {0, 2147483647, 2147483647, 5, {0, 0, 0}},  // the sum would overflow an i32
    };
    // The three fields are checked one by one, so a failure names which one differs, with stage,
    // score and rank in its message.
    for (const Case& c : cases) {
        const ReportComment got =
            ChooseReportComment(ReportRulesOfStage(c.stage).comment, c.runScore, c.stagePoints, c.rank);
        EXPECT_EQ(got.image, c.want.image) << c.stage << " " << c.runScore << " " << c.rank;
        EXPECT_EQ(got.face, c.want.face) << c.stage << " " << c.runScore << " " << c.rank;
        EXPECT_EQ(got.cell, c.want.cell) << c.stage << " " << c.runScore << " " << c.rank;
        // The balloon stands beside the face; the closing words' further right.
        EXPECT_EQ(got.balloonX, c.want.image == 0 || c.stage == kLast ? 370 : 270) << c.stage;
    }
    // A stage with no comment rule of its own speaks as the first stages do.
    EXPECT_EQ(StageReportRules{}.comment, ReportCommentRule::kClear01ByRank);
}

// Flags are switched on per case and the stage's rules are tried in order. Stage 2 with {53, 55}
// gives report_06 even though 55 alone with 56 gives report_11, so the order of the rules decides,
// not the flags. Stage 1 matches none of the listed flags and falls back to report_01. Stage 4's
// fallback is report_15.
TEST(ReportPicture, FirstMatchingFlagWins) {
    struct Case {
        i32 stage;
        std::vector<int> flags;
        const char* want;
    };
    const Case cases[] = {
        // clang-format off
        {0, {}, "report_01"},          {0, {6}, "report_05"},          {0, {6, 17}, "report_14"},
        {1, {6, 17, 67, 90}, "report_01"},
        {2, {}, "report_01"},          {2, {56}, "report_12"},         {2, {55, 56}, "report_11"},
        {2, {53, 55}, "report_06"},    {2, {53, 67}, "report_13"},
        {3, {}, "report_01"},          {3, {75}, "report_04"},         {3, {72, 75}, "report_03"},
        {4, {}, "report_15"},          {4, {96}, "report_07"},         {4, {90, 96}, "report_02"},
        // clang-format on
    };
    for (const Case& c : cases) {
        // Value-initialised, so every flag not in the row is 0.
        StoryFlagArray flags{};
        for (int f : c.flags) flags[static_cast<std::size_t>(f)] = 1;
        EXPECT_STREQ(ReportPictureName(ReportRulesOfStage(c.stage), flags), c.want) << "stage " << c.stage;
    }
    // A stage without pictures of its own shows "report_01" whatever is set.
    StoryFlagArray every{};
    // With every flag set, only the absence of rules can explain the default picture.
    every.fill(1);
    EXPECT_STREQ(ReportPictureName(StageReportRules{}, every), "report_01");
    // A rule's flag outside the flags is never set.
    const ReportPictureRule outside[] = {{-1, "report_02"}, {kStoryFlagCount, "report_03"}};
    EXPECT_STREQ(ReportPictureName(StageReportRules{.pictures = outside}, every), "report_01");
}

// The registered rules of a stage index; the defaults without them and for
// an index outside the list.
TEST(StageReportRules, RegisteredByStageIndexWithDefaultsElsewhere) {
    // Clears registrations left by other tests; the reset at the end keeps the local `own` from
    // staying registered after it goes out of scope.
    ResetStageReports();
    // Both fields differ from the defaults ("report_01" and kMusicPlayOnce + 2), so a lookup that
    // reaches `own` can be told apart from one that reaches the defaults.
    const StageReportRules own{.picture = "report_15", .clearedMusic = 0};
    RegisterStageReport(1, &own);
    RegisterStageReport(kStageCount, &own);  // ignored
    RegisterStageReport(-1, &own);           // ignored
    // The registry hands back the very object passed in, compared by address, so the registered
    // rules must outlive their registration.
    EXPECT_EQ(&StageReportRulesOf(1), &own);
    // -1 and kStageCount were refused above; 0 and kStageCount - 1 were never registered. All four
    // must give the defaults.
    for (const i32 stage : {-1, 0, kStageCount - 1, kStageCount}) {
        if (stage == 1) continue;
        EXPECT_STREQ(StageReportRulesOf(stage).picture, "report_01") << stage;
        EXPECT_EQ(StageReportRulesOf(stage).clearedMusic, kMusicPlayOnce + 2) << stage;
    }
    // Registering nullptr puts the stage back on the defaults.
    RegisterStageReport(1, nullptr);
    EXPECT_STREQ(StageReportRulesOf(1).picture, "report_01");
    ResetStageReports();
}

// Every test here starts from reset globals: a default ranking table, whose best stage scores
// below are 1000, and no new-best, cleared or ending flags left from before.
class ReportLogic : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        ResetPlayRecord(g_PlayRecord);
        g_RankingTable = DefaultRankingTable();
        g_Report.NewBestStageScore = 0;
        g_Report.StageCleared = 0;
        g_Ending.EndingRequest = 0;
    }
};

// Three lives give a 3000 bonus, 1000 per life as all the tests here bear out. Both the bonus and
// the stage points join the run score. The stage best at [difficulty][stage] becomes 12345 + 3000
// = 15345, which beats the default 1000.
TEST_F(ReportLogic, LivesBonusJoinsTheRunScoreAndTheRecord) {
    g_GameState.Difficulty = 1;
    g_GameState.StageIndex = 2;
    g_GameState.StageRank = 4;
    g_GameState.GameMode = kGameModeNormal;
    g_PlayerState[0].lives = 3;
    g_PlayerState[0].StageScorePoints = 12345;
    g_PlayerState[0].RunScore = 50000;
    ApplyStageResult();
    EXPECT_EQ(g_Report.LivesBonus, 3000);
    EXPECT_EQ(g_PlayerState[0].RunScore, 50000 + 3000 + 12345);
    EXPECT_EQ(g_RankingTable.bestStageScore[1][2], 15345u);
    EXPECT_EQ(g_Report.NewBestStageScore, 1);
    EXPECT_EQ(g_PlayRecord.stageScore[2], 15345u);
    EXPECT_EQ(g_PlayRecord.stageRank[2], 4u);
    // Other difficulties and stages keep theirs.
    EXPECT_EQ(g_RankingTable.bestStageScore[0][2], 1000u);
    EXPECT_EQ(g_RankingTable.bestStageScore[1][1], 1000u);
}

// One life gives a bonus of 1000, so 0 points equals the default best of 1000. A tie is not a new
// best; only a strictly greater total replaces it.
TEST_F(ReportLogic, ATieKeepsTheBestAndTheBonusCountsTowardIt) {
    g_GameState.StageIndex = 0;
    g_PlayerState[0].lives = 1;
    g_PlayerState[0].StageScorePoints = 0;  // 1000 with the bonus: a tie
    ApplyStageResult();
    EXPECT_EQ(g_Report.NewBestStageScore, 0);
    EXPECT_EQ(g_RankingTable.bestStageScore[0][0], 1000u);
    g_PlayerState[0].StageScorePoints = 1;  // 1001 beats it only through the bonus
    ApplyStageResult();
    EXPECT_EQ(g_Report.NewBestStageScore, 1);
    EXPECT_EQ(g_RankingTable.bestStageScore[0][0], 1001u);
}

// In replay mode the best becomes 5000 + 2 × 1000 = 7000, but the play record's score (777) and
// rank (still 0 after reset) are left untouched.
TEST_F(ReportLogic, PlaybackRaisesTheBestButLeavesTheRecord) {
    g_GameState.GameMode = kGameModeReplay;
    g_GameState.StageIndex = 1;
    g_GameState.StageRank = 2;
    g_PlayRecord.stageScore[1] = 777;
    g_PlayerState[0].lives = 2;
    g_PlayerState[0].StageScorePoints = 5000;
    ApplyStageResult();
    EXPECT_EQ(g_RankingTable.bestStageScore[0][1], 7000u);
    EXPECT_EQ(g_PlayRecord.stageScore[1], 777u);
    EXPECT_EQ(g_PlayRecord.stageRank[1], 0u);
}

// The table shows these rules. A cleared normal full or menu run goes on to play the next stage
// index. The last stage goes to the ending with its index unchanged. A lost stage or any
// stage-select run goes to the result. A replay goes on only when it is cleared and its record
// holds the next stage, otherwise to the replay browser. A demo always returns to the title.
TEST_F(ReportLogic, RoadsOutOfTheReport) {
    struct Case {
        i32 startKind, mode, stage;
        bool cleared;
        bool nextPlayed;  // the run record holds the next stage
        i32 wantScene, wantStage;
    };
    constexpr i32 kLast = kPlayableStages - 1;  // the last stage of the list
    const Case cases[] = {
        {kStartFullRun, kGameModeNormal, 0, true, false, kScenePlay, 1},
        {kStartMenuRun, kGameModeNormal, 3, true, false, kScenePlay, 4},
        {kStartFullRun, kGameModeNormal, kLast, true, false, kSceneEnding, kLast},
        {kStartFullRun, kGameModeNormal, 2, false, false, kSceneResult, 2},
        {kStartFullRun, kGameModeNormal, 4, false, false, kSceneResult, 4},
        {kStartStageSelect, kGameModeNormal, 1, true, false, kSceneResult, 1},
        {kStartStageSelect, kGameModeNormal, 4, true, false, kSceneResult, 4},
        {kStartFullRun, kGameModeReplay, 1, true, true, kScenePlay, 2},
        {kStartFullRun, kGameModeReplay, 1, true, false, kSceneReplayBrowser, 1},
        {kStartFullRun, kGameModeReplay, 4, true, false, kSceneReplayBrowser, 4},
        {kStartFullRun, kGameModeReplay, 2, false, true, kSceneReplayBrowser, 2},
        {kStartStageSelect, kGameModeReplay, 0, true, true, kSceneReplayBrowser, 0},
        {kStartMenuRun, kGameModeDemo, 1, false, false, kSceneTitle, 1},
        {kStartMenuRun, kGameModeDemo, 1, true, true, kSceneTitle, 1},
    };
    for (const Case& c : cases) {
        // All cases run in one test, so SetUp is called by hand to reset the globals between them.
        SetUp();
        g_GameState.StartKind = c.startKind;
        g_GameState.GameMode = c.mode;
        g_GameState.StageIndex = c.stage;
        g_Report.StageCleared = c.cleared ? 1 : 0;
        // The next slot is written only when it exists, so the last slot's row never indexes past
        // `played`.
        if (c.stage + 1 < kStageSlots) g_PlayRecord.played[static_cast<std::size_t>(c.stage + 1)] = c.nextPlayed;
        const std::string label = "start " + std::to_string(c.startKind) + " mode " + std::to_string(c.mode) +
                                  " stage " + std::to_string(c.stage) + (c.cleared ? " cleared" : " lost");
        EXPECT_EQ(ChooseReportNextScene(), c.wantScene) << label;
        EXPECT_EQ(g_GameState.StageIndex, c.wantStage) << label;
        // The ending request is raised only on the road to the ending and stays 0 on every other
        // road.
        EXPECT_EQ(g_Ending.EndingRequest, c.wantScene == kSceneEnding ? kEndingAfterRun : 0) << label;
    }
}

// The boundaries here are that a shown report stays at timer 1000 and closes at 1001, and a lost
// report stays at 300 and closes at 301. Z and X close either kind early, while V does not.
TEST_F(ReportLogic, ReportsCloseByThemselvesOrByZOrX) {
    // Clears any transition so TransitionRunning below reflects only this step.
    TransitionState = Transition{};
    struct Case {
        i32 state, timer;
        u16 key;
        bool closes;
    };
    const Case cases[] = {
        // clang-format off
        {kReportShown, 1000, 0, false},     {kReportShown, 1001, 0, true},
        {kReportShown, 20, kInputZ, true},  {kReportShown, 20, kInputX, true},
        {kReportShown, 20, kInputV, false}, {kReportLostShown, 300, 0, false},
        {kReportLostShown, 301, 0, true},   {kReportLostShown, 5, kInputX, true},
        // clang-format on
    };
    for (const Case& c : cases) {
        g_Report.ReportState = c.state;
        g_Report.ReportTimer = c.timer;
        // Old key states are zeroed, then the case's key is encoded into two input bytes and fed
        // in, so it reads as a fresh press on this single step.
        for (i32& k : g_Report.ReportKeys) k = 0;
        u8 bits[2];
        InputBytes(c.key, bits);
        UpdateKeyStates(bits, g_Report.ReportKeys);
        StepReport();
        EXPECT_EQ(g_Report.ReportState == kReportLeaving, c.closes) << c.state << " " << c.timer << " " << c.key;
        // Closing and starting a transition go together, so one is checked against the other for
        // every case.
        EXPECT_EQ(TransitionRunning(), c.closes);
        TransitionState = Transition{};
    }
}

// The fixture sets up a clearable run: 2 lives, rank 4, 123456 stage points, and story flag 6,
// which with stage 0's rules selects report_05.
class ReportScene : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene_test::g_standInFrames = 0;
        g_Report.LineScrollU = 0.0f;
        g_Report.LineScrollV = 0.0f;
        g_Report.ReportState = kReportOpening;
        g_Report.ReportTimer = 0;
        g_GameState.Difficulty = kDifficultyNormal;
        g_GameState.StartKind = kStartFullRun;
        g_GameState.GameMode = kGameModeNormal;
        g_GameState.StageIndex = 0;
        g_GameState.StageRank = 4;
        g_GameState.StoryFlags[6] = 1;
        PlayerState& p = g_PlayerState[0];
        p.lives = 2;
        p.coins = 321;
        p.cancelCount = 45;
        p.StageScorePoints = 123456;
        p.RunScore = 10001;
        // Real stage rules are needed for the comment, picture and music choices; TearDown resets
        // them.
        RegisterStageReports();
    }
    void TearDown() override {
        ResetStageReports();
        SceneTest::TearDown();
    }
    // The scene's images are dropped between tests, so an image pointer left over cannot satisfy
    // the null checks after leaving.
    void ForgetSceneImages() override { g_Report.images = ReportImages{}; }
};

TEST_F(ReportScene, ClearedReportCountsMarksOpensTheCommentAndGoesOn) {
    RegisterSceneFrame(kScenePlay, scene_test::StandInFrame);
    Enter(kSceneStageReport, kScenePlay);
    Idle(1);
    // After one frame, ApplyStageResult has run: 10001 + 2 × 1000 + 123456.
    EXPECT_EQ(g_PlayerState[0].RunScore, 10001 + 2000 + 123456);
    EXPECT_EQ(g_Report.StageCleared, 1);
    ASSERT_NE(g_Report.images.plane, nullptr);
    ASSERT_NE(g_Report.images.picture, nullptr);
    IdleUntil([] { return g_Report.ReportState == kReportShown; });
    // Marks at the frames 150, 180, 210 and 240 of the report, up to the rank.
    IdleUntil([] { return g_Report.ReportTimer == 150; });
    EXPECT_EQ(g_Report.RankMarksShown, 0);
    Idle(1);
    // The first mark appears on the frame after the timer reads 150.
    EXPECT_EQ(g_Report.RankMarksShown, 1);
    IdleUntil([] { return g_Report.ReportTimer == 241; });
    EXPECT_EQ(g_Report.RankMarksShown, 4);
    IdleUntil([] { return g_Report.ReportTimer == 301; });
    // Rank 4 caps the marks at four, even after the last mark frame has passed.
    EXPECT_EQ(g_Report.RankMarksShown, 4);
    // The fade stays at 0 until timer 301, then reaches 1.0 within 20 frames.
    EXPECT_EQ(g_Report.ReportFade, 0.0f);
    Idle(20);
    EXPECT_FLOAT_EQ(g_Report.ReportFade, 1.0f);
    EXPECT_TRUE(Golden("report_cleared"));
    Tap(kInputZ);
    EXPECT_EQ(g_Report.ReportState, kReportLeaving);
    IdleUntil([] { return CurrentScene != kSceneStageReport; });
    EXPECT_EQ(CurrentScene, kScenePlay);
    EXPECT_EQ(PreviousScene, kSceneStageReport);
    // Leaving a cleared stage advances the stage index and asks the play scene to initialise anew.
    EXPECT_EQ(g_GameState.StageIndex, 1);
    EXPECT_EQ(SceneInitRequest, 1);
    // Both images are released once the scene is left.
    EXPECT_EQ(g_Report.images.plane, nullptr);
    EXPECT_EQ(g_Report.images.picture, nullptr);
}

// With 0 lives the stage counts as lost: no bonus, and the lost report is already showing after
// 100 frames. It closes by itself within 400 frames, matching the 301-frame limit above. It leaves
// without marks or fade, goes to the result, and still records the stage score.
TEST_F(ReportScene, LostReportShowsNoCommentAndLeadsToTheResult) {
    g_PlayerState[0].lives = 0;
    g_GameState.StageIndex = 2;
    Enter(kSceneStageReport, kScenePlay);
    Idle(100);
    EXPECT_EQ(g_Report.ReportState, kReportLostShown);
    EXPECT_EQ(g_Report.StageCleared, 0);
    EXPECT_EQ(g_Report.LivesBonus, 0);
    EXPECT_TRUE(Golden("report_lost"));
    IdleUntil([] { return g_Report.ReportState == kReportLeaving; }, 400);
    EXPECT_EQ(g_Report.RankMarksShown, 0);
    EXPECT_EQ(g_Report.ReportFade, 0.0f);
    IdleUntil([] { return CurrentScene != kSceneStageReport; });
    EXPECT_EQ(CurrentScene, kSceneResult);
    EXPECT_EQ(g_PlayRecord.stageScore[2], 123456u);
}

TEST_F(ReportScene, LastStageLeadsToTheEnding) {
    g_GameState.StageIndex = kPlayableStages - 1;
    Enter(kSceneStageReport, kScenePlay);
    IdleUntil([] { return g_Report.ReportState == kReportShown; });
    Tap(kInputX);
    IdleUntil([] { return CurrentScene != kSceneStageReport; });
    EXPECT_EQ(g_Ending.EndingRequest, kEndingAfterRun);
    EXPECT_EQ(CurrentScene, kSceneEnding);
}

// The report's music as it opens: a cleared stage's by its rules (the
// report's tune once; silence after the last stage, before the ending), a
// lost stage's always track 5 once.
TEST_F(ReportScene, OpeningRequestsTheClearedStagesMusicOrTheLostTune) {
    // The lives decide cleared or lost: stages 0 and 3 cleared request 1002, the last stage
    // cleared requests 0, and the last stage lost requests 1005.
    struct Case {
        i32 stage, lives, music;
    };
    constexpr i32 kLast = kPlayableStages - 1;
    for (const Case& c : {Case{0, 2, 1002}, Case{3, 1, 1002}, Case{kLast, 2, 0}, Case{kLast, 0, 1005}}) {
        SCOPED_TRACE(testing::Message() << "stage index " << c.stage << ", " << c.lives << " lives");
        g_GameState.StageIndex = c.stage;
        g_PlayerState[0].lives = c.lives;
        // -1 marks "no request", so a missing request fails visibly rather than matching a real
        // value.
        g_MusicState.ready = 1;  // requests are kept; nothing plays
        g_MusicState.requested = -1;
        InitializeReport();
        EXPECT_EQ(g_MusicState.requested, c.music);
        // Leaving and resetting music and transition give each case a fresh opening.
        LeaveReport();
        g_MusicState = MusicState{};
        TransitionState = Transition{};
    }
}

// With no ending frame registered, the road into the ending still raises the ending request but
// lands on the result.
TEST_F(ReportScene, RoadIntoAMissingEndingLeadsToTheResult) {
    const SceneFrameFn ending = SceneFrame(kSceneEnding);
    RegisterSceneFrame(kSceneEnding, nullptr);
    g_GameState.StageIndex = kPlayableStages - 1;
    Enter(kSceneStageReport, kScenePlay);
    IdleUntil([] { return g_Report.ReportState == kReportShown; });
    Tap(kInputX);
    IdleUntil([] { return CurrentScene != kSceneStageReport; });
    // The ending frame is restored as soon as the scene changes, so later tests see it again.
    RegisterSceneFrame(kSceneEnding, ending);
    EXPECT_EQ(g_Ending.EndingRequest, kEndingAfterRun);
    EXPECT_EQ(CurrentScene, kSceneResult);
}

}  // namespace
