#include "game/play/play_scene.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/graphics/device.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/image_upload.h"
#include "engine/image/prefetch.h"
#include "game/play/coins.h"
#include "game/play/collision.h"
#include "game/play/effects.h"
#include "game/play/enemy_runtime.h"
#include "game/play/enemy_shells.h"
#include "game/play/missiles.h"
#include "game/play/play_overlays.h"
#include "game/play/player.h"
#include "game/play/records.h"
#include "game/play/shots.h"
#include "game/play/stage_background.h"
#include "game/play/stage_dispatch.h"
#include "game/play/stage_random.h"
#include "game/play/stage_textures.h"
#include "game/play/state_hash.h"
#include "game/play/talk.h"
#include "game/play/target_markers.h"
#include "game/shell/game_main.h"
#include "game/shell/music.h"
#include "game/shell/play_state.h"
#include "game/shell/replay.h"
#include "game/shell/report_scene.h"
#include "game/shell/save_files.h"
#include "game/shell/scene_frame.h"
#include "game/shell/shell_graphics.h"
#include "game/shell/sound_effects.h"
#include "game/shell/transition.h"

namespace {

GameState& G() { return g_GameState; }
PlayerState& P() { return g_PlayerState[0]; }

PlayTraceFn g_trace = nullptr;

constexpr const char* kSheetArchive = "vsk1.dat";
constexpr const char* kBackgroundArchive = "vsk2.dat";
constexpr const char* kSpeechArchive = "vsk3.dat";

// The demonstration closes after this many frames once no talk runs.
constexpr i32 kDemoFrameLimit = 4000;

bool IsNormalPlay() { return G().GameMode != kGameModeReplay && G().GameMode != kGameModeDemo; }

// Record slot of the current stage, or -1 outside the record.
i32 RecordSlot() { return G().StageIndex >= 0 && G().StageIndex < kStageSlots ? G().StageIndex : -1; }

// Whether this stage's closing asked for the report's pictures already.
bool g_reportPrefetched = false;

void Trace(const char* event) {
    if (g_trace) g_trace(event);
}

Texture* LoadTexture(const char* archive, const char* name) {
    if (!name) return nullptr;
    if (g_trace) g_trace(std::string("texture ") + archive + " " + name);
    return CreateTexture(archive, name, 1, nullptr);
}

Surface* LoadSurface(const char* archive, const char* name) {
    if (!name) return nullptr;
    if (g_trace) g_trace(std::string("surface ") + archive + " " + name);
    return CreateSurface(archive, name, 1, nullptr);
}

template <typename T>
void ReleaseSlot(T*& slot) {
    if (slot) {
        slot->Release();
        slot = nullptr;
    }
}

// Every stage image that is set released and cleared, in the teardown's order.
void ReleaseStageImages() {
    StageTextures& t = g_StageTextures;
    for (Surface*& bg : t.bg) ReleaseSlot(bg);
    for (Texture** e : {&t.E1, &t.E2, &t.E3, &t.E4, &t.E5, &t.E6, &t.E7, &t.E8, &t.E9}) ReleaseSlot(*e);
    for (Texture*& c : t.cloud) ReleaseSlot(c);
    for (Model*& plane : t.plane) ReleaseCloudPlane(plane);
    ReleaseSlot(t.picture);
    ReleaseSlot(t.effect);
    ReleaseSlot(t.B1);
    ReleaseSlot(t.B2);
    ReleaseSlot(t.missile);
    ReleaseSlot(t.window);
    for (Texture*& f : t.face) ReleaseSlot(f);
    ReleaseSlot(t.pause);
    ReleaseSlot(t.stage_title);
    for (Texture*& s : t.speech) ReleaseSlot(s);
}

void LoadStageImages(const StageLoadRow& row) {
    StageTextures& t = g_StageTextures;
    Texture** enemy[9] = {&t.E1, &t.E2, &t.E3, &t.E4, &t.E5, &t.E6, &t.E7, &t.E8, &t.E9};
    for (int i = 0; i < 9; ++i) *enemy[i] = LoadTexture(kSheetArchive, row.enemy[i]);
    t.B1 = LoadTexture(kSheetArchive, row.boss[0]);
    t.B2 = LoadTexture(kSheetArchive, row.boss[1]);
    for (int i = 0; i < 9; ++i) t.bg[i] = LoadSurface(kBackgroundArchive, row.background[i]);
    for (int i = 0; i < 2; ++i) {
        t.cloud[i] = LoadTexture(kSheetArchive, row.cloud[i]);
        if (row.cloud[i]) {
            if (g_trace) g_trace("plane " + std::to_string(i));
            t.plane[i] = CreateCloudPlane(t.cloud[i]);
        }
    }
    for (int i = 0; i < 3; ++i) t.face[i] = LoadTexture(kSheetArchive, row.face[i]);
    for (int i = 0; i < 10; ++i) t.speech[i] = LoadTexture(kSpeechArchive, row.speech[i]);
}

// Every archive entry LoadStage loads for stage `stage`, in its order.
std::vector<std::pair<const char*, const char*>> StageImageEntries(i32 stage) {
    std::vector<std::pair<const char*, const char*>> out;
    auto add = [&](const char* archive, const char* name) {
        if (name) out.emplace_back(archive, name);
    };
    for (const char* name : {"picture", "missile", "window", "effect", "stage_title"}) add(kSheetArchive, name);
    add(kSheetArchive, IsNormalPlay() ? "pause" : "pause_r");
    const StageLoadRow* row = StageLoadTable(stage);
    if (!row) return out;
    for (const char* name : row->enemy) add(kSheetArchive, name);
    for (const char* name : row->boss) add(kSheetArchive, name);
    for (const char* name : row->background) add(kBackgroundArchive, name);
    for (const char* name : row->cloud) add(kSheetArchive, name);
    for (const char* name : row->face) add(kSheetArchive, name);
    for (const char* name : row->speech) add(kSpeechArchive, name);
    return out;
}

// The story flags of the stage index's rules (its own) set back to 0.
void ClearStoryFlagsOf(i32 stageIndex) {
    const StageRules& rules = StageRulesOf(stageIndex);
    for (i32 f = std::max(rules.storyFirst, 0); f <= rules.storyLast && f < kStoryFlagCount; ++f) {
        G().StoryFlags[static_cast<std::size_t>(f)] = 0;
    }
}

// The replay record's part of a stage start.
void StartStageRecord() {
    const i32 slot = RecordSlot();
    if (IsNormalPlay()) {
        const i32 seed = RandomInt(0, 10000);
        RandomSeed(static_cast<u32>(seed));
        RecordStageStart(g_PlayRecord, slot, static_cast<u32>(seed), static_cast<u32>(P().lives),
                         static_cast<u32>(P().extendCount), static_cast<u32>(P().extendPoints));
        return;
    }
    if (slot < 0) return;
    P().extendPoints = static_cast<i32>(g_PlayRecord.extendPointsAtStart[slot]);
    P().extendCount = static_cast<i32>(g_PlayRecord.extendsAtStart[slot]);
    P().lives = static_cast<i32>(g_PlayRecord.livesAtStart[slot]);
    RandomSeed(g_PlayRecord.seed[slot]);
}

// Ends the stage through the closing phase.
void CloseStage(i32 endKind) {
    G().PlayEndKind = endKind;
    StartTransition(kTransitionClose);
    G().StageScriptPhase = kClosingPhase;
}

// PlayFrame's checks after the update: pause key, demonstration end, game over.
void CheckPauseKey() {
    if (g_PauseMenu.PauseActive || g_ContinuePrompt.ContinuePromptActive) return;
    if (G().StageScriptPhase == kClosingPhase) return;
    bool pressed = false;
    if (G().GameMode == kGameModeReplay) pressed = P().liveKeys[kKeyT] == kKeyPressed;
    else if (G().GameMode != kGameModeDemo) pressed = P().keys[kKeyT] == kKeyPressed;
    if (pressed) {
        Trace("OpenPauseMenu");
        OpenPauseMenu();
    }
}

void CheckDemonstrationEnd() {
    if (G().GameMode != kGameModeDemo || G().StageScriptPhase == kClosingPhase) return;
    const bool skipped = P().liveKeys[kKeyZ] == kKeyPressed || P().liveKeys[kKeyX] == kKeyPressed;
    const bool timedOut = G().FrameCounter > kDemoFrameLimit && !g_TalkState.active;
    if (!skipped && !timedOut) return;
    if (!skipped) LogPrintf("Exit!!\n");
    CloseStage(kPlayEndQuit);
}

// Frames a playback holds its stage after a game over that its run, as it
// was played, met with the continue prompt (see HoldForRecordedPrompt).
i32 g_recordedPromptHold = 0;

// A playback has reached a game over at which its run was offered a continue
// and declined it (input is recorded only while no continue has been taken,
// so a run that took one recorded nothing after this). The prompt's frames
// are not in the replay: the recorded stage stood still while the prompt
// slid out under the closing transition begun by the answer, then played the
// transition's remaining frames. The playback closes now and holds its stage
// for those frames, so that it plays the same closing frames. The keys are
// those the prompt left when nothing was held over its last frames, as the
// answer's key is let go while the prompt slides out; the falling aircraft
// acts on none of them.
void HoldForRecordedPrompt() {
    g_recordedPromptHold = kPromptClosingFrames;
    std::fill(std::begin(P().keys), std::end(P().keys), kKeyUpState);
}

void CheckGameOver() {
    if (P().lives > 0 || P().blinkTimer > 100) return;
    if (g_ContinuePrompt.ContinuePromptActive || G().StageScriptPhase == kClosingPhase) return;
    // Whether the run, in normal play, is offered a continue here.
    const bool offered = (G().StartKind == kStartFullRun || G().StartKind == kStartMenuRun) && G().Continues > 0;
    if (offered && IsNormalPlay()) {
        Trace("OpenContinuePrompt");
        OpenContinuePrompt();
        return;
    }
    CloseStage(kPlayEndStageOver);
    if (offered) HoldForRecordedPrompt();
}

}  // namespace

void SetPlayTrace(PlayTraceFn trace) { g_trace = trace; }

void PrefetchStageImages(i32 stage) {
    if (stage < 0 || stage >= kStageCount) return;
    for (const auto& [archive, name] : StageImageEntries(stage)) PrefetchArchiveEntry(archive, name);
}

void PlayTrace(std::string_view event) {
    if (g_trace) g_trace(event);
}

const StageLoadRow* StageLoadTable(i32 stage) {
    const StageScenery* scenery = FindStageScenery(stage);
    return scenery ? &scenery->load : nullptr;
}

void LoadStage() {
    // A stage left without its teardown (never in play) gives its images back first.
    ReleaseStageImages();
    StageTextures& t = g_StageTextures;
    t.picture = LoadTexture(kSheetArchive, "picture");
    t.missile = LoadTexture(kSheetArchive, "missile");
    t.window = LoadTexture(kSheetArchive, "window");
    t.effect = LoadTexture(kSheetArchive, "effect");
    t.stage_title = LoadTexture(kSheetArchive, "stage_title");
    if (IsNormalPlay()) t.pause = LoadTexture(kSheetArchive, "pause");
    else t.pause = LoadTexture(kSheetArchive, "pause_r");

    GameState& g = G();
    g.StageFinished = 0;
    g.PlayEndKind = kPlayEndStageOver;
    g.FrameCounter = 0;
    g.StageScriptFrame = 0;
    g.BackgroundSection = 0;
    g.BackgroundScrollY = 0;
    g.BackgroundScrollX = 0;
    g.BottomPanelShift = 0;
    g.TopPanelShift = 0;
    g.GaugePanelSlide = 0;
    g.LevelDigitHeight = 0;
    g.ScreenShakeTimer = 0;
    g.RankPoints = 0;
    g.StageBannerTimer = -1;
    g.BossSequenceFlag = 0;
    g.BossActiveFlag = 0;
    g.StageClearFade = 0;
    g.MissionTimer = MissionTimerBlock{};
    ReleaseList(g_TargetMarkerList);
    g.StarCount = 0;

    if (const StageLoadRow* row = StageLoadTable(g.StageIndex)) {
        g.BackgroundZoom = row->zoom;
        LoadStageImages(*row);
        RequestMusic(row->music);
        StageRandomSeed(&g_StageRandomState, row->randomSeed);
        g.StageScriptPhase = row->chooseFirstPhase ? row->chooseFirstPhase() : row->firstPhase;
        g.BackgroundScrollX = row->scrollX;
    } else {
        // No such stage: nothing to load; the divisor stays usable.
        g.BackgroundZoom = 1.0f;
        StageRandomSeed(&g_StageRandomState, 0);
        g.StageScriptPhase = 0;
    }
    ClearStoryFlagsOf(g.StageIndex);
    // A playback starts with the story flags its replay kept, those of the
    // run's end. The stages after this one had not been reached here when the
    // run was recorded, so their flags are cleared as they were then (in
    // normal play they are clear already).
    if (!IsNormalPlay()) {
        for (i32 later = g.StageIndex + 1; later < kStageCount; ++later) ClearStoryFlagsOf(later);
    }

    g.BonusCount = 0;
    g.MissCount = 0;
    g.BossPhaseMissCount = 0;
    g.KillCountA = 0;
    g.KillCountB = 0;
    ResetPlayerState(1);

    ResetPlayLists();
    ResetStageContent();
    g_PauseMenu.PauseActive = 0;
    g_ContinuePrompt.ContinuePromptActive = 0;
    g_recordedPromptHold = 0;

    ClearSoundEffectStamps();
    StartTransition(kTransitionOpen);

    StartStageRecord();
    SceneInitRequest = 0;
    // What was decoded ahead for this stage and not used is not kept.
    ImageDropPrefetched();
    g_reportPrefetched = false;
}

void UpdateStage() {
    Trace("UpdatePlayer");
    UpdatePlayer();
    G().FieldScrollX = StageRulesOf(G().StageIndex).fieldPans ? (320.0f - P().x) / G().BackgroundZoom : 0.0f;
    Trace("RunEnemies");
    RunEnemies();
    Trace("UpdatePlayerShots");
    UpdatePlayerShots();
    Trace("UpdateEnemyBullets");
    UpdateEnemyBullets();
    Trace("UpdatePlayerMissiles");
    UpdatePlayerMissiles();
    Trace("UpdateEnemyShells");
    UpdateEnemyShells();
    Trace("UpdateCoins");
    UpdateCoins();
    Trace("UpdateEffects");
    UpdateEffects();
    Trace("UpdateTargetMarkers");
    UpdateTargetMarkers();
    Trace("RunCollisionPhase");
    RunCollisionPhase();

    ++G().FrameCounter;
    if (G().ScreenShakeTimer > 0) --G().ScreenShakeTimer;
    if (G().BossActiveFlag) {
        if (G().StageClearFade < 25) ++G().StageClearFade;
    } else if (G().StageClearFade > 0) {
        --G().StageClearFade;
    }

    Trace("UpdateMissionTimer");
    UpdateMissionTimer();
    for (StarPoint& star : G().StarField) {
        star.x = RandomFloat(100.0f, 520.0f);
        star.y = RandomFloat(-10.0f, 470.0f);
    }
    Trace("UpdateBackgroundScroll");
    UpdateBackgroundScroll();
    Trace("RunStageScript");
    RunStageScript();
    Trace("UpdateTalk");
    UpdateTalk();
}

void PlayFrame() {
    // The player reads the frame's keys in its own update.
    static constexpr SceneFrameSteps kSteps{
        .enter =
            [] {
                Trace("LoadStage");
                LoadStage();
            },
        .order = SceneFrameOrder::kDrawThenKeys,
        .draw = DrawPlayScene,
        .takeKeys = nullptr,
        .step =
            [] {
                if (g_PauseMenu.PauseActive) {
                    Trace("UpdatePauseMenu");
                    UpdatePauseMenu();
                } else if (g_ContinuePrompt.ContinuePromptActive) {
                    Trace("UpdateContinuePrompt");
                    UpdateContinuePrompt();
                } else if (g_recordedPromptHold > 0) {
                    // A playback's stage stands still as its run's did under
                    // the prompt.
                    --g_recordedPromptHold;
                } else {
                    UpdateStage();
                }
                CheckPauseKey();
                CheckDemonstrationEnd();
                CheckGameOver();
                if (G().StageScriptPhase == kClosingPhase && !g_reportPrefetched) {
                    // The report's pictures decode during the closing transition.
                    g_reportPrefetched = true;
                    if (G().GameMode != kGameModeDemo) PrefetchReportImages();
                }
            },
        .leaving = [] { return G().StageFinished != 0; },
        .leave =
            [] {
                Trace("EndPlayScene");
                EndPlayScene();
            },
        .trace = Trace,
    };
    RunSceneSteps(kSteps);
}

void DrawPlayScene() {
    Trace("BeginScene");
    if (!BeginScene()) {
        Trace("Present");
        Present();
        return;
    }
    Trace("ClearScreen");
    ClearScreen(0xFF6688FFu);
    Trace("DrawStageBackground");
    DrawStageBackground();
    Trace("DrawEnemyLayer 0");
    DispatchDrawEnemyLayer(0);
    Trace("DrawEffects -1");
    DrawEffects(-1);
    Trace("DrawEnemyLayer 1");
    DispatchDrawEnemyLayer(1);
    Trace("DrawEffects 0");
    DrawEffects(0);
    Trace("DrawCoins");
    DrawCoins();
    Trace("DrawPlayerShots");
    DrawPlayerShots();
    Trace("DrawPlayerMissiles");
    DrawPlayerMissiles();
    Trace("DrawPlayer");
    DrawPlayer();
    Trace("DrawEnemyShells");
    DrawEnemyShells();
    Trace("DrawEffects 1");
    DrawEffects(1);
    Trace("DrawEnemyBullets");
    DrawEnemyBullets();
    Trace("DrawTargetMarkers");
    DrawTargetMarkers();
    Trace("DrawHud");
    DrawHud();
    Trace("DrawStageBanner");
    DrawStageBanner();
    Trace("DrawPauseMenu");
    DrawPauseMenu();
    Trace("DrawContinuePrompt");
    DrawContinuePrompt();
    Trace("DrawTransition");
    DrawTransition();
    Trace("DrawSidePanels");
    DrawSidePanels();
    Trace("DrawTalk");
    DrawTalk();
    Trace("DrawPlayerGauges");
    DrawPlayerGauges();
    Trace("DrawMissionTimer");
    DrawMissionTimer();
    Trace("EndScene");
    EndScene();
    Trace("Present");
    Present();
}

void EndPlayScene() {
    ReleaseStageImages();
    RequestMusic(0);
    G().StageRank = GetStageRank();

    GameState& g = G();
    if (g.PlayEndKind == kPlayEndStageOver && g.StartKind == kStartFullRun && g.GameMode == kGameModeNormal &&
        P().lives > 0 && g.Difficulty >= 0 && g.Difficulty < kProgressDifficulties && g.StageIndex >= 0 &&
        g.StageIndex < kProgressStages) {
        g_SystemData.StageProgress[g.Difficulty][g.StageIndex] = 1;
        SaveSystemData();
    }

    i32 next = kSceneTitle;
    if (g.GameMode == kGameModeDemo) {
        // Every end of the demonstration goes back to the title.
        next = kSceneTitle;
    } else if (g.PlayEndKind == kPlayEndStageOver) {
        next = kSceneStageReport;
    } else if (g.PlayEndKind == kPlayEndQuit) {
        next = g.GameMode == kGameModeReplay ? kSceneReplayBrowser : kSceneTitle;
    } else if (g.PlayEndKind == kPlayEndRetry) {
        next = kScenePlay;
        StartPlayRun();
        g.Continues = 3;
        if (IsNormalPlay()) {
            ResetPlayerState(0);
            if (g.StartKind == kStartFullRun || g.StartKind == kStartMenuRun) g.StageIndex = 0;
            g.StoryFlags.fill(0);
            ClearStageRanks(g_PlayRecord);
        } else {
            // A playback's retry plays its stage again as the replay holds
            // it, as a playback started at this stage would: the ranks and
            // the story flags of the stages before it stay the file's (the
            // stage's load clears its own and the later ones'), and the score
            // is the file's up to it.
            P().RunScore = static_cast<i32>(ScoreBeforeStage(g_PlayRecord.stageScore, g.StageIndex));
        }
    }
    ChangeScene(next);
}

void ReleasePlayObjects() {
    ReleaseStageImages();
    ReleaseStageCamera();
}

void ResetPlayProgramState() {
    ResetPlayRecords();
    ResetStageRandomGenerators();
    ResetStageContent();
}

void StartPlayRun() {
    ResetPlayProgramState();
    ResetPlayPrompts();
    G().StageRank = 0;
    G().FieldScrollX = 0.0f;
    P().fireHoldFrames = 0;
}

void RegisterPlayScene() {
    RegisterSceneFrame(kScenePlay, PlayFrame);
    SetStageCameraHooks(CreateStageCamera, ReleasePlayObjects);
    SetStagePrefetchHook(PrefetchStageImages);
    SetProgramStartHook([] {
        ResetPlayPrompts();
        ResetPlayProgramState();
    });
    SetStateHashFunction(ComputeStateHash);
    SetStatePartsFunction(StateHashPartsText);
    // The shell's scenes reach the player's reset and position through these.
    InstallPlayerHooks();
}
