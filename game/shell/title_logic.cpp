/*
 * Runs the title menu as a small state machine of opening, main, difficulty, stage select and
 * leaving. TitleTakeInput turns the input bits into per-key states and an idle count, which
 * StepTitleMenu then reads to move between menus. A choice writes start kind, difficulty, stage
 * index and game mode into g_GameState, and LeaveTo starts the closing transition and records the
 * next scene. When that transition stops, the leaving state raises TitleLeaveRequest, and
 * LeaveTitle frees the title images, prepares a normal run or the demonstration replay, and
 * switches scene. StepTitleSlideTimers and TitleSlideOffset drive each menu's slide in and out.
 */
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/application.h"
#include "game/shell/game_main.h"
#include "game/shell/game_state.h"
#include "game/shell/play_state.h"
#include "game/shell/input.h"
#include "game/shell/music.h"
#include "game/shell/replay.h"
#include "game/shell/save_files.h"
#include "game/shell/shell_graphics.h"
#include "game/shell/sound_effects.h"
#include "game/shell/sound_names.h"
#include "game/shell/title_scene.h"
#include "game/shell/transition.h"

// The one title state shared by every function here: menu state, cursor, key states, entry timers,
// idle count and the scene to leave to.
TitleSceneState g_Title;

namespace {

bool Pressed(i32 slot) { return g_Title.TitleKeyState[slot] == kKeyPressed; }

template <int N>
void SetAll(i32 (&timers)[N], i32 value) {
    for (i32& t : timers) t = value;
}

// Moves each timer one step per call toward the target and leaves it there, so a timer set to 30
// reaches 0 after 30 frames.
template <int N>
void StepToward(i32 (&timers)[N], i32 target) {
    for (i32& t : timers) {
        if (t > target) {
            --t;
        } else if (t < target) {
            ++t;
        }
    }
}

// Both cursor moves wrap: up from 0 goes to last, down from last goes to 0.
void CursorUp(i32 last) { g_Title.TitleCursor = g_Title.TitleCursor <= 0 ? last : g_Title.TitleCursor - 1; }
void CursorDown(i32 last) { g_Title.TitleCursor = g_Title.TitleCursor >= last ? 0 : g_Title.TitleCursor + 1; }

// Once leaving, the menu takes no keys; StepTitleMenu only waits for the transition to stop.
void LeaveTo(i32 scene) {
    g_Title.TitleMenuState = kTitleLeaving;
    StartTransition(kTransitionClose);
    g_Title.TitleNextScene = scene;
}

// The start kind is stored before a difficulty is picked, because StepDifficulty reads it to
// decide between starting play and opening the stage select.
void OpenDifficulty(i32 startKind) {
    g_Title.TitleMenuState = kTitleDifficulty;
    g_Title.TitleCursor = 0;
    g_GameState.StartKind = startKind;
    SetAll(g_Title.DifficultyEntryTimers, 30);
    PlaySoundEffect(kSoundPage);
}

void BackToMain(i32 cursor) {
    g_Title.TitleMenuState = kTitleMain;
    g_Title.TitleCursor = cursor;
    SetAll(g_Title.MainEntryTimers, 30);
    PlaySoundEffect(kSoundChu1);
}

void StepMain() {
    if (Pressed(kKeyZ)) {
        switch (g_Title.TitleCursor) {
            case 0: OpenDifficulty(kStartFullRun); break;
            case 1: OpenDifficulty(kStartMenuRun); break;
            case 2:
                LeaveTo(kSceneRanking);
                PlaySoundEffect(kSoundDecide2Menu);
                break;
            case 3:
                LeaveTo(kSceneReplayBrowser);
                PlaySoundEffect(kSoundDecide2Menu);
                break;
            case 4:
                LeaveTo(kSceneSettings);
                PlaySoundEffect(kSoundDecide2Menu);
                break;
            case 5:
                LeaveTo(kSceneProgramEnd);
                PlaySoundEffect(kSoundDecide2Menu);
                break;
            default: break;
        }
    }
    if (Pressed(kKeyUp)) {
        CursorUp(kTitleMainEntries - 1);
        PlaySoundEffect(kSoundKaizanSwitch15);
    }
    if (Pressed(kKeyDown)) {
        CursorDown(kTitleMainEntries - 1);
        PlaySoundEffect(kSoundKaizanSwitch15);
    }
    // TitleIdleFrames only counts frames with no input at all, so the demonstration starts after
    // more than kTitleIdleLimit untouched frames.
    if (g_Title.TitleIdleFrames > kTitleIdleLimit) {
        g_GameState.StartKind = kStartMenuRun;
        g_GameState.GameMode = kGameModeDemo;
        LeaveTo(kScenePlay);
    }
}

void StepDifficulty() {
    if (Pressed(kKeyZ)) {
        // The cursor is the difficulty; ClampCursor keeps it within 0 to kTitleDifficultyEntries -
        // 1.
        g_GameState.Difficulty = g_Title.TitleCursor;
        if (g_GameState.StartKind == kStartFullRun) {
            // A full run begins at the first stage, whatever an earlier
            // demonstration or stage select left in the stage index.
            g_GameState.StageIndex = 0;
            g_GameState.GameMode = kGameModeNormal;
            PrefetchStage(g_GameState.StageIndex);
            LeaveTo(kScenePlay);
            PlaySoundEffect(kSoundDecide2Menu);
        } else {
            g_Title.TitleMenuState = kTitleStageSelect;
            g_Title.TitleCursor = 0;
            SetAll(g_Title.StageEntryTimers, 30);
            PlaySoundEffect(kSoundPage);
        }
    }
    // Returns to the main entry that opened this menu: 0 for a full run, 1 otherwise.
    if (Pressed(kKeyX)) BackToMain(g_GameState.StartKind != kStartFullRun ? 1 : 0);
    if (Pressed(kKeyUp)) {
        CursorUp(kTitleDifficultyEntries - 1);
        PlaySoundEffect(kSoundKaizanSwitch15);
    }
    if (Pressed(kKeyDown)) {
        CursorDown(kTitleDifficultyEntries - 1);
        PlaySoundEffect(kSoundKaizanSwitch15);
    }
}

void StepStageSelect() {
    if (Pressed(kKeyZ)) {
        // A locked stage only plays a refusal sound and keeps the player in the stage select.
        if (TitleStageUnlocked(g_Title.TitleCursor)) {
            g_GameState.StageIndex = g_Title.TitleCursor;
            g_GameState.StartKind = kStartStageSelect;
            g_GameState.GameMode = kGameModeNormal;
            PrefetchStage(g_GameState.StageIndex);
            LeaveTo(kScenePlay);
            PlaySoundEffect(kSoundDecide2Menu);
        } else {
            PlaySoundEffect(kSoundChu1);
        }
    }
    // The stage select is only reached from main entry 1, so that entry gets the cursor back.
    if (Pressed(kKeyX)) BackToMain(1);
    if (Pressed(kKeyUp)) {
        CursorUp(kTitleStageEntries - 1);
        PlaySoundEffect(kSoundKaizanSwitch15);
    }
    if (Pressed(kKeyDown)) {
        CursorDown(kTitleStageEntries - 1);
        PlaySoundEffect(kSoundKaizanSwitch15);
    }
}

// Keys are handled after a state change in the same frame, by the rules of
// the menu that was active when the frame began; the cursor is brought back
// into the range of the menu now shown, so that the difficulty and the stage index
// never leave theirs.
void ClampCursor() {
    i32 last = -1;
    switch (g_Title.TitleMenuState) {
        case kTitleMain: last = kTitleMainEntries - 1; break;
        case kTitleDifficulty: last = kTitleDifficultyEntries - 1; break;
        case kTitleStageSelect: last = kTitleStageEntries - 1; break;
        default: return;
    }
    if (g_Title.TitleCursor < 0) g_Title.TitleCursor = 0;
    if (g_Title.TitleCursor > last) g_Title.TitleCursor = last;
}

}  // namespace

// A difficulty or stage outside the progress table counts as locked, and only a progress value of
// exactly 1 unlocks.
bool TitleStageUnlocked(i32 stage) {
    const i32 d = g_GameState.Difficulty;
    if (d < 0 || d >= kProgressDifficulties || stage < 0 || stage >= kProgressStages) return false;
    return g_SystemData.StageProgress[d][stage] == 1;
}

void ResetTitleMenu() {
    // Main entries start at 60 so they slide in from further out; the hidden menus rest at -30.
    SetAll(g_Title.MainEntryTimers, 60);
    SetAll(g_Title.DifficultyEntryTimers, -30);
    SetAll(g_Title.StageEntryTimers, -30);
    for (i32& k : g_Title.TitleKeyState) k = 0;
    g_Title.TitleMenuState = kTitleOpening;
    g_Title.TitleCursor = 0;
    g_Title.TitleIdleFrames = 0;
    g_Title.TitleLeaveRequest = 0;
    // Play is the default next scene until a choice sets another.
    g_Title.TitleNextScene = kScenePlay;
}

void OpenTitleScene() {
    // Player keys are cleared so that keys held from the last scene do not act in the menu.
    for (i32& k : g_PlayerState[0].keys) k = 0;
    for (i32& k : g_PlayerState[0].liveKeys) k = 0;
    StartTransition(kTransitionOpen);
    RequestMusic(1);
    PlaySoundEffect(kSoundPage);
    SceneInitRequest = 0;
}

void TitleTakeInput(const u8 bits[2]) {
    UpdateKeyStatesRepeat(bits, g_Title.TitleKeyState);
    // Any input at all resets the idle count, even input that is not a menu key.
    if (InputWord(bits) == 0) {
        ++g_Title.TitleIdleFrames;
    } else {
        g_Title.TitleIdleFrames = 0;
    }
}

void StepTitleMenu() {
    switch (g_Title.TitleMenuState) {
        case kTitleOpening:
            // Keys are ignored until the opening transition ends.
            if (!TransitionRunning()) g_Title.TitleMenuState = kTitleMain;
            break;
        case kTitleMain: StepMain(); break;
        case kTitleDifficulty: StepDifficulty(); break;
        case kTitleStageSelect: StepStageSelect(); break;
        case kTitleLeaving:
            if (!TransitionRunning()) g_Title.TitleLeaveRequest = 1;
            break;
        default: break;
    }
    ClampCursor();
}

void StepTitleSlideTimers() {
    for (i32& t : g_Title.MainEntryTimers) {
        // Main timers only count down: to 0 while shown, then on to -30 when hidden. BackToMain
        // sets them to 30 so they slide in again.
        if (g_Title.TitleMenuState == kTitleOpening || g_Title.TitleMenuState == kTitleMain) {
            if (t > 0) --t;
        } else if (t > -30) {
            --t;
        }
    }
    StepToward(g_Title.DifficultyEntryTimers, g_Title.TitleMenuState == kTitleDifficulty ? 0 : -30);
    StepToward(g_Title.StageEntryTimers, g_Title.TitleMenuState == kTitleStageSelect ? 0 : -30);
}

// Quadratic slide that keeps the sign: t = 30 gives 450, t = -30 gives -450, and t = 3 gives 4
// because 9 / 2 truncates.
i32 TitleSlideOffset(i32 t) {
    const i32 s = t * t / 2;
    return t < 0 ? -s : s;
}

bool LoadDemoReplay() {
    ReplayPlaybackStart start;
    const FileStatus loaded = LoadDemoReplay(g_PlayRecord, start);
    // A file that is there and cannot be used is said, once for each reason;
    // without one the logo simply runs again. A file that plays with a note
    // (input that ends early) is said once too.
    static std::string said;
    if (!loaded) {
        std::error_code ec;
        // A missing file is silent; exists() on the symlink status, with the error code, is false
        // for it, so only a present but unusable file is reported.
        if (loaded.message != said && std::filesystem::exists(std::filesystem::symlink_status(kDemoReplayFile, ec))) {
            said = loaded.message;
            std::fprintf(stderr, "tolvarin: the demonstration does not play: %s\n", said.c_str());
        }
        return false;
    }
    if (!loaded.message.empty() && loaded.message != said) {
        said = loaded.message;
        std::fprintf(stderr, "tolvarin: the demonstration: %s\n", said.c_str());
    }
    ApplyReplayPlaybackStart(start);
    return true;
}

void LeaveTitle() {
    ReleaseImage(g_Title.images.background);
    ReleaseImage(g_Title.images.menu);
    ReleaseImage(g_Title.images.stages);
    ReleaseImage(g_Title.images.digits);
    ReleaseImage(g_Title.images.spin);
    PreviousScene = CurrentScene;
    CurrentScene = g_Title.TitleNextScene;
    // A normal run starts fresh: the player is reset, continues are 3, every story flag is zeroed
    // and the stage ranks are cleared.
    if (g_Title.TitleNextScene == kScenePlay && g_GameState.GameMode == kGameModeNormal) {
        ResetPlayer(0);
        g_GameState.Continues = 3;
        g_GameState.StoryFlags.fill(0);
        ClearStageRanks(g_PlayRecord);
    }
    if (g_Title.TitleNextScene == kScenePlay && g_GameState.GameMode == kGameModeDemo) {
        ResetPlayer(0);
        // When the demonstration cannot load, the logo is shown instead, and PreviousScene records
        // play as the scene that was being left for.
        if (!LoadDemoReplay()) {
            g_Title.TitleNextScene = kSceneLogo;
            CurrentScene = kSceneLogo;
            PreviousScene = kScenePlay;
        }
    }
    // A road into a scene that this build does not have leads back here.
    if (CurrentScene != kSceneProgramEnd && !SceneFrame(CurrentScene)) CurrentScene = kSceneTitle;
    // SceneFrame is not asked for program end, which exits the application; every other target
    // that reaches here is marked for initialisation.
    if (CurrentScene == kSceneProgramEnd) ApplicationExit();
    SceneInitRequest = 1;
}
