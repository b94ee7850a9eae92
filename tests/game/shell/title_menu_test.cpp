// The title's menus driven by scripted input words, frame by frame, without
// drawing: the transition steps as the draw would step it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "game/shell/game_main.h"
#include "game/shell/game_state.h"
#include "game/shell/play_state.h"
#include "game/shell/input.h"
#include "game/shell/replay.h"
#include "game/shell/save_files.h"
#include "game/shell/sound_effects.h"
#include "game/shell/title_scene.h"
#include "game/shell/transition.h"
#include "tests/support/temp_dir.h"

namespace {

// An empty frame function. Registering it is what makes a scene count as present. Slots left null
// count as absent, which sends a leave back to the title.
void NoFrame() {}

// Counts ResetPlayerStateHook calls made with mode 0. It is set to zero in Reset.
int g_resets = 0;

class TitleMenu : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        Reset();
    }
    // Rebuilds every global the title reads, so the scene-road test can call it again between
    // cases. Only the logo and title scenes are registered.
    void Reset() {
        ResetApplicationState();
        for (i32 s = 0; s < kSceneSlots; ++s) RegisterSceneFrame(s, nullptr);
        RegisterSceneFrame(kSceneLogo, NoFrame);
        RegisterSceneFrame(kSceneTitle, NoFrame);
        g_SystemData = DefaultSystemData();
        ResetKeyRepeatCounters();
        TransitionState = Transition{};
        g_resets = 0;
        ResetGameState();
        // The hook replaces the real player reset. Tests check the count to see that a run was set
        // up exactly once.
        ResetPlayerStateHook = [](i32 mode) { g_resets += mode == 0; };
        // StageIndex 3 and Difficulty 0 are deliberately not what a new game chooses, so the tests
        // can see the menu overwrite them.
        g_GameState.StageIndex = 3;
        g_GameState.Difficulty = 0;
        g_GameState.GameMode = kGameModeNormal;
        CurrentScene = kSceneTitle;
        PreviousScene = kSceneLogo;
        ResetTitleMenu();
        // Opening the title starts the bricks-uncover wipe. The gates are re-armed afterwards so
        // the first frame's effects can start.
        OpenTitleScene();
        RearmSoundEffectGates();
    }
    void TearDown() override {
        // The hook is cleared first so nothing after the test calls the lambda that counts into
        // g_resets.
        ResetPlayerStateHook = nullptr;
        for (i32 s = 0; s < kSceneSlots; ++s) RegisterSceneFrame(s, nullptr);
        ResetApplicationState();
        std::filesystem::current_path(old_);
    }

    // One frame as TitleFrame runs it (the draw steps the transition).
    void Frame(u16 word = 0) {
        // The transition is advanced before input, as the draw does in TitleFrame. The input word
        // is then split into two bytes, and the menu and slide timers are stepped. A leave request
        // is acted on in the same frame.
        AdvanceTransition();
        u8 bits[2];
        InputBytes(word, bits);
        TitleTakeInput(bits);
        StepTitleMenu();
        StepTitleSlideTimers();
        if (g_Title.TitleLeaveRequest) LeaveTitle();
        // A gate closed by this frame means that effect started. Higher numbers overwrite lower
        // ones, so if several started, the highest is recorded.
        for (i32 n = 0; n < kSoundEffectCount; ++n) {
            if (!SoundEffectGates[n]) lastSound_ = n;
        }
        // Re-arming after the scan lets the next frame start sounds and keeps each frame's record
        // separate.
        RearmSoundEffectGates();
    }
    // A key pressed for one frame and released in the next.
    void Tap(u16 word) {
        // The release frame matters: a direction held longer starts repeating, as
        // CursorWrapsBothWays shows.
        Frame(word);
        Frame(0);
    }
    void ToMainMenu() {
        while (g_Title.TitleMenuState == kTitleOpening) Frame();
    }
    // Stops at 200 frames, or as soon as the scene changes or a scene restart is requested, so a
    // stuck menu cannot loop forever.
    void RunOut() {
        for (int i = 0; i < 200 && CurrentScene == kSceneTitle && !SceneInitRequest; ++i) Frame();
    }

    testing_support::TempDir dir_;
    std::filesystem::path old_;
    // -1 means no effect has started since the fixture was made.
    i32 lastSound_ = -1;
};

TEST_F(TitleMenu, OpensIntoTheMainMenuWhenTheWipeEnds) {
    EXPECT_EQ(TransitionState.kind, kTransitionBricksUncover);
    EXPECT_EQ(SceneInitRequest, 0);
    int frames = 0;
    while (g_Title.TitleMenuState == kTitleOpening) {
        Frame(kInputZ);  // keys do nothing while the wipe runs
        ++frames;
    }
    // The wipe takes 95 updates, plus one frame for the clearing draw, before the main menu opens.
    EXPECT_EQ(frames, 96);  // 95 updates, the clearing draw
    EXPECT_EQ(g_Title.TitleCursor, 0);
    EXPECT_EQ(g_Title.MainEntryTimers[0], 0);  // slid in and resting
}

TEST_F(TitleMenu, CursorWrapsBothWays) {
    ToMainMenu();
    Tap(kInputUp);
    // Up from entry 0 wraps to entry 5, the last of six.
    EXPECT_EQ(g_Title.TitleCursor, 5);
    EXPECT_EQ(lastSound_, 34);
    Tap(kInputDown);
    EXPECT_EQ(g_Title.TitleCursor, 0);
    // A held direction repeats after 10 frames, then every 5.
    for (int i = 0; i < 16; ++i) Frame(kInputDown);
    EXPECT_EQ(g_Title.TitleCursor, 3);
}

TEST_F(TitleMenu, NewGameSetsUpAFullRunFromTheFirstStage) {
    ToMainMenu();
    Tap(kInputZ);
    EXPECT_EQ(g_Title.TitleMenuState, kTitleDifficulty);
    EXPECT_EQ(g_GameState.StartKind, 0);
    EXPECT_EQ(lastSound_, 33);
    // The timer starts at 30 and the Tap's two frames bring it to 28.
    EXPECT_EQ(g_Title.DifficultyEntryTimers[0], 28);  // 30, less two frames
    Tap(kInputDown);
    Tap(kInputDown);
    // Junk flags and ranks show that leaving for a new run clears them.
    g_GameState.StoryFlags.fill(7);
    g_PlayRecord.stageRank.fill(4);
    Frame(kInputZ);
    EXPECT_EQ(g_Title.TitleMenuState, kTitleLeaving);
    EXPECT_EQ(g_Title.TitleNextScene, kScenePlay);
    EXPECT_EQ(g_GameState.Difficulty, 2);
    EXPECT_EQ(g_GameState.StageIndex, 0);
    EXPECT_EQ(g_GameState.GameMode, kGameModeNormal);
    EXPECT_EQ(lastSound_, 35);
    // Running out performs the leave: one player reset, 3 continues, and cleared story flags and
    // ranks.
    RunOut();
    EXPECT_EQ(g_resets, 1);
    EXPECT_EQ(g_GameState.Continues, 3);
    EXPECT_EQ(g_GameState.StoryFlags[99], 0);
    EXPECT_EQ(g_PlayRecord.stageRank[0], 0u);
    // No play scene in this build: the road ends in the title again.
    EXPECT_EQ(CurrentScene, kSceneTitle);
    EXPECT_EQ(PreviousScene, kSceneTitle);
    EXPECT_EQ(SceneInitRequest, 1);
}

TEST_F(TitleMenu, WithAPlaySceneTheRunGoesToPlay) {
    RegisterSceneFrame(kScenePlay, NoFrame);
    ToMainMenu();
    Tap(kInputZ);
    Tap(kInputZ);
    RunOut();
    EXPECT_EQ(CurrentScene, kScenePlay);
    EXPECT_EQ(PreviousScene, kSceneTitle);
}

// Main entry 1 sets StartKind 1, and Down picks NORMAL (difficulty 1). Stage 0 is refused with
// effect 36 under default progress. Stage 1 is accepted and StartKind becomes 2.
TEST_F(TitleMenu, StageSelectRefusesLockedStagesAndStartsUnlockedOnes) {
    RegisterSceneFrame(kScenePlay, NoFrame);
    ToMainMenu();
    Tap(kInputDown);
    Tap(kInputZ);
    EXPECT_EQ(g_GameState.StartKind, 1);
    Tap(kInputDown);  // NORMAL
    Tap(kInputZ);
    EXPECT_EQ(g_Title.TitleMenuState, kTitleStageSelect);
    EXPECT_EQ(g_GameState.Difficulty, 1);
    EXPECT_EQ(lastSound_, 33);
    Tap(kInputZ);  // stage index 0 is locked by default
    EXPECT_EQ(g_Title.TitleMenuState, kTitleStageSelect);
    EXPECT_EQ(lastSound_, 36);
    Tap(kInputDown);
    Tap(kInputZ);
    EXPECT_EQ(g_Title.TitleMenuState, kTitleLeaving);
    EXPECT_EQ(g_GameState.StageIndex, 1);
    EXPECT_EQ(g_GameState.StartKind, 2);
    RunOut();
    EXPECT_EQ(CurrentScene, kScenePlay);
}

TEST_F(TitleMenu, CancelReturnsToTheEntryThatOpenedTheMenu) {
    ToMainMenu();
    Tap(kInputZ);
    Tap(kInputX);
    EXPECT_EQ(g_Title.TitleMenuState, kTitleMain);
    EXPECT_EQ(g_Title.TitleCursor, 0);
    // The entry that opened the sub-menu slides back in from 30; after the Tap's two frames it
    // reads 28.
    EXPECT_EQ(g_Title.MainEntryTimers[0], 28);
    EXPECT_EQ(lastSound_, 36);
    Tap(kInputDown);
    Tap(kInputZ);
    Tap(kInputX);
    EXPECT_EQ(g_Title.TitleCursor, 1);
    Tap(kInputZ);
    Tap(kInputZ);  // EASY: stage select
    Tap(kInputDown);
    Tap(kInputDown);
    Tap(kInputX);
    EXPECT_EQ(g_Title.TitleMenuState, kTitleMain);
    EXPECT_EQ(g_Title.TitleCursor, 1);
}

TEST_F(TitleMenu, CursorStaysInTheNewMenuAfterKeysOfTheSameFrame) {
    ToMainMenu();
    Tap(kInputDown);
    // The expected cursors show that directions in the same frame as a confirm or cancel act after
    // the switch, leaving the cursor inside the new menu's range.
    Frame(kInputZ | kInputUp);  // opens the difficulty menu, then Up by the main menu's rule
    EXPECT_EQ(g_Title.TitleMenuState, kTitleDifficulty);
    EXPECT_EQ(g_Title.TitleCursor, 2);
    Frame(0);
    Frame(kInputZ | kInputUp);  // opens the stage select from HARD, then Up wraps to 2
    EXPECT_EQ(g_Title.TitleMenuState, kTitleStageSelect);
    EXPECT_EQ(g_GameState.Difficulty, 2);
    EXPECT_LE(g_Title.TitleCursor, 4);
    Frame(0);
    Frame(kInputX | kInputDown);  // back to the main menu, Down by the stage rule
    EXPECT_EQ(g_Title.TitleMenuState, kTitleMain);
    EXPECT_EQ(g_Title.TitleCursor, 2);
}

TEST_F(TitleMenu, MainEntriesLeaveToTheirScenes) {
    struct Road {
        i32 entry;
        i32 next;
    };
    // Entries 2, 3 and 4 each name a scene that is not registered, so running out ends back in the
    // title without an exit request.
    for (const Road& r : {Road{2, kSceneRanking}, Road{3, kSceneReplayBrowser}, Road{4, kSceneSettings}}) {
        Reset();
        ToMainMenu();
        for (i32 i = 0; i < r.entry; ++i) Tap(kInputDown);
        Frame(kInputZ);
        EXPECT_EQ(g_Title.TitleNextScene, r.next) << r.entry;
        EXPECT_EQ(lastSound_, 35);
        RunOut();
        EXPECT_EQ(CurrentScene, kSceneTitle) << "no such scene yet: back to the title";
        EXPECT_FALSE(App().exitRequested);
    }
}

TEST_F(TitleMenu, LastEntryEndsTheProgram) {
    ToMainMenu();
    // Up wraps to entry 5, whose leave ends the program and sets exitRequested.
    Tap(kInputUp);
    Frame(kInputZ);
    RunOut();
    EXPECT_EQ(CurrentScene, kSceneProgramEnd);
    EXPECT_TRUE(App().exitRequested);
}

TEST_F(TitleMenu, IdleDemonstrationNeedsTheReplay) {
    ToMainMenu();
    // Any input bit, also one the menu ignores, restarts the count.
    for (int i = 0; i < 900; ++i) Frame();
    Frame(kInputC);
    EXPECT_EQ(g_Title.TitleIdleFrames, 0);
    for (int i = 0; i < 1000; ++i) Frame();
    EXPECT_EQ(g_Title.TitleMenuState, kTitleMain);
    Frame();
    EXPECT_EQ(g_Title.TitleIdleFrames, 1001);
    EXPECT_EQ(g_Title.TitleMenuState, kTitleLeaving);
    EXPECT_EQ(g_GameState.GameMode, kGameModeDemo);
    RunOut();
    // No "demo.rpl" here: the logo scene runs instead.
    EXPECT_EQ(CurrentScene, kSceneLogo);
    EXPECT_EQ(PreviousScene, kScenePlay);
    EXPECT_EQ(g_Title.TitleNextScene, kSceneLogo);
}

TEST_F(TitleMenu, IdleCountStartsNothingInSubMenus) {
    ToMainMenu();
    Tap(kInputZ);
    // 1100 idle frames in the difficulty menu start nothing, so only the main menu counts idle
    // time.
    for (int i = 0; i < 1100; ++i) Frame();
    EXPECT_EQ(g_Title.TitleMenuState, kTitleDifficulty);
}

TEST_F(TitleMenu, DemonstrationLoadsTheReplay) {
    RegisterSceneFrame(kScenePlay, NoFrame);
    ReplayHeader h;
    // Difficulty 2 and the two played stages come back as difficulty 2 and StageIndex 1.
    // stageScore[0] becomes player 0's RunScore, and story flag 5 is copied.
    h.Difficulty = 2;
    h.StartKind = 1;
    h.played[0] = 1;
    h.played[1] = 1;
    h.stageScore[0] = 1234;
    h.stageScore[1] = 99;
    h.storyFlags[5] = 1;
    {
        const std::vector<u8> bytes = EncodeReplayHeader(h);
        std::ofstream out("demo.rpl", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Continues is set to 0 so the assertion below shows that the demonstration restores it to 3.
    g_GameState.Continues = 0;  // as a run that used every continue left it
    ToMainMenu();
    for (int i = 0; i < 1001; ++i) Frame();
    RunOut();
    EXPECT_EQ(CurrentScene, kScenePlay);
    EXPECT_EQ(g_GameState.GameMode, kGameModeDemo);
    EXPECT_EQ(g_GameState.Continues, 3);
    EXPECT_EQ(g_GameState.StageIndex, 1);
    EXPECT_EQ(g_GameState.Difficulty, 2);
    EXPECT_EQ(g_GameState.StoryFlags[5], 1);
    EXPECT_EQ(g_PlayerState[0].RunScore, 1234);
    EXPECT_EQ(g_resets, 1);
}

TEST_F(TitleMenu, SlideTimersAndOffsets) {
    // The offset is t·|t|/2, cut toward zero: 60 gives 1800, 30 gives 450, and -7 gives -24.5, cut
    // to -24.
    EXPECT_EQ(TitleSlideOffset(60), 1800);
    EXPECT_EQ(TitleSlideOffset(30), 450);
    EXPECT_EQ(TitleSlideOffset(0), 0);
    EXPECT_EQ(TitleSlideOffset(-30), -450);
    EXPECT_EQ(TitleSlideOffset(-7), -24);
    ToMainMenu();
    Tap(kInputZ);
    // Forty frames after opening the difficulty menu, every timer has settled. The difficulty
    // entry rests at 0, while the main and stage entries sit off to one side at -30.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(g_Title.DifficultyEntryTimers[2], 0);
    EXPECT_EQ(g_Title.MainEntryTimers[0], -30);
    EXPECT_EQ(g_Title.StageEntryTimers[0], -30);
}

}  // namespace
