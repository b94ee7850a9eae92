/*
 * Runs the whole game inside the test process and records what each frame leaves behind. RunGame
 * links the sample data into a temporary folder, sets headless run options, and registers the
 * play, stage and shell scenes. It then wraps the chosen scene slots so each frame goes through
 * Observed, which runs the saved routine, appends a FrameRow built from the game globals, copies
 * the back buffer for requested frames and calls the spec's hook. g_run carries the spec, the
 * result and the saved routines between RunGame and these callbacks, so it is filled before
 * ApplicationMain and cleared afterwards along with every registration and option.
 */
#include "tests/game/play/runner_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/app/application_main.h"
#include "engine/app/run_options.h"
#include "engine/core/application.h"
#include "engine/graphics/device.h"
#include "game/enemy/enemy_content.h"
#include "game/enemy/enemy_draw.h"
#include "game/patterns/pattern_content.h"
#include "game/patterns/stage_registry.h"
#include "game/play/enemy_runtime.h"
#include "game/play/play_overlays.h"
#include "game/play/play_scene.h"
#include "game/play/records.h"
#include "game/play/stage_dispatch.h"
#include "game/shell/game_main.h"
#include "game/shell/play_state.h"
#include "game/shell/replay_runner.h"
#include "game/shell/save_files.h"
#include "game/shell/title_scene.h"
#include "game/shell/transition.h"
#include "game/stages/stage_content.h"
#include "platform/gfx/device.h"
#include "platform/input.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"
#include "tools/sampledata/input_script.h"

namespace runner_test {

namespace fs = std::filesystem;

namespace {

// State shared with the callbacks ApplicationMain invokes; scenes holds, per wrapped slot, the
// routine that slot had before wrapping, and stays null for slots not wrapped.
struct Current {
    const RunSpec* spec = nullptr;
    RunResult* result = nullptr;
    SceneFrameFn scenes[kSceneSlots] = {};
    std::string folder;
};
Current g_run;

// Passed to SetGameCallbacks as the setup callback: it points the application folder at the
// temporary folder, then writes a windowed config with no boot dialog and the spec's talk setting.
void TestSetup() {
    std::snprintf(App().applicationFolder, sizeof App().applicationFolder, "%s", g_run.folder.c_str());
    ResetCurrentDirectory();
    fs::create_directory("system");
    g_ConfigData = DefaultConfigData();
    g_ConfigData.fullScreen = 0;
    g_ConfigData.showBootDialog = 0;
    g_ConfigData.showTalk = g_run.spec->showTalk;
    SaveConfig();
    g_SystemData = DefaultSystemData();
    // With unlockAll every StageProgress entry becomes 1 before the progress file is saved.
    if (g_run.spec->unlockAll) {
        for (auto& row : g_SystemData.StageProgress)
            for (u8& s : row) s = 1;
    }
    SaveSystemData();
    GameSetup();
    // The process id keeps the application name distinct between test processes running at once.
    const std::string name = "tolvarin-runner-test-" + std::to_string(getpid());
    SetApplicationName(name.c_str());
}

template <i32 Scene>
void Observed() {
    // Read before the routine runs, because the routine may switch CurrentScene; the row keeps
    // both values.
    const i32 before = CurrentScene;
    if (g_run.scenes[Scene]) g_run.scenes[Scene]();
    FrameRow r;
    // One more than GameFrameCount(), matching the 1-based frames used by shotFrames, RowAt and
    // Script.
    r.frame = GameFrameCount() + 1;
    r.sceneBefore = before;
    r.sceneAfter = CurrentScene;
    const GameState& g = g_GameState;
    const PlayerState& p = g_PlayerState[0];
    r.stageIndex = g.StageIndex;
    r.gameMode = g.GameMode;
    r.startKind = g.StartKind;
    r.difficulty = g.Difficulty;
    r.phase = g.StageScriptPhase;
    r.frameCounter = g.FrameCounter;
    r.scrollY = g.BackgroundScrollY;
    r.section = g.BackgroundSection;
    r.pauseActive = g_PauseMenu.PauseActive;
    r.continuePrompt = g_ContinuePrompt.ContinuePromptActive;
    r.blinkTimer = p.blinkTimer;
    r.missileStock = p.missileStock;
    r.coins = static_cast<i32>(g_CoinList.size());
    r.talkActive = static_cast<u8>(g_TalkState.active != 0);
    r.talkEvent = g_TalkState.eventId;
    r.talkLine = g_TalkState.lineIndex;
    r.talkFrame = g_TalkState.lineFrame;
    r.lives = p.lives;
    r.score = p.RunScore;
    r.stagePoints = p.StageScorePoints;
    r.pointsShown = p.stagePointsShown;
    r.x = p.x;
    r.y = p.y;
    r.shots = static_cast<i32>(g_PlayerShotList.size());
    r.missiles = static_cast<i32>(g_PlayerMissileList.size());
    r.enemies = static_cast<i32>(g_EnemyList.size());
    r.effects = static_cast<i32>(g_EffectList.size());
    r.bullets = static_cast<i32>(g_EnemyBulletList.size());
    r.titleState = g_Title.TitleMenuState;
    r.stateHash = ComputeStateHash();
    g_run.result->rows.push_back(r);
    const std::vector<i64>& want = g_run.spec->shotFrames;
    // shotFrames is searched linearly on every frame, so a frame listed twice is still captured
    // once.
    if (std::find(want.begin(), want.end(), r.frame) != want.end()) {
        platform::gfx::Direct3DSurface8* back = nullptr;
        if (GetBackBuffer(&back)) {
            FrameShot s;
            s.pitch = back->Pitch();
            s.width = back->Width();
            s.height = back->Height();
            s.format = back->Format();
            // Copies Pitch() times Height() bytes, row padding included, so ShotMatches can
            // rebuild the view with the same pitch; the surface is released only after the copy.
            s.pixels.assign(back->Bits(), back->Bits() + static_cast<std::size_t>(back->Pitch()) * back->Height());
            back->Release();
            g_run.result->shots[r.frame] = std::move(s);
        }
    }
    // The hook runs after the row is stored, so any state it changes appears in the next frame's
    // row.
    if (g_run.spec->hook) g_run.spec->hook(r);
}

template <i32 Scene>
void Wrap() {
    // Saves the routine the slot has now, so Wrap must follow the Register calls; a slot still
    // empty keeps null and Observed only records.
    g_run.scenes[Scene] = SceneFrame(Scene);
    RegisterSceneFrame(Scene, Observed<Scene>);
}

}  // namespace

Script& Script::Tap(i64 frame, u16 word) {
    // Frames outside 1..words.size() are ignored without failing, and words are or-ed together,
    // e.g. Tap(3, 0x1) then Tap(3, 0x2) leaves words[2] at 0x3.
    if (frame >= 1 && static_cast<std::size_t>(frame) <= words.size())
        words[static_cast<std::size_t>(frame - 1)] |= word;
    return *this;
}

Script& Script::Hold(i64 from, i64 to, u16 word) {
    // An empty range (from greater than to) changes nothing.
    for (i64 f = from; f <= to; ++f) Tap(f, word);
    return *this;
}

void CutSecondStageToTheBoss() {
    // Always removes the front enemy, releasing the parts of index 0 before erasing it, until the
    // list is empty.
    while (!g_EnemyList.empty()) {
        ReleaseEnemyParts(0);
        g_EnemyList.erase(g_EnemyList.begin());
    }
    g_GameState.StageScriptPhase = 9;
    g_GameState.StageScriptFrame = 51;
}

std::vector<u16> ProgramInputScript(const std::string& name) {
    const fs::path path = fs::path(TOLVARIN_SOURCE_DIR) / "tests" / "game" / "program" / name;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    // Reads the whole file into one string for ParseInputScript.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<u16> words;
    std::string error;
    if (!ParseInputScript(text, words, error)) {
        ADD_FAILURE() << path << ": " << error;
        return {};
    }
    return words;
}

std::vector<u16> WholeGameInput() { return ProgramInputScript("whole_game_input.txt"); }

void WriteInputFile(const fs::path& path, const std::vector<u16>& words) {
    std::ofstream f(path, std::ios::binary);
    for (u16 w : words) {
        // Little-endian, low byte first: word 0x0102 is written as 0x02, 0x01.
        const char bytes[2] = {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
        f.write(bytes, 2);
    }
}

const FrameRow& RowAt(const RunResult& r, i64 frame) {
    // A default row returned on a miss, so a caller can keep reading fields after the recorded
    // failure.
    static const FrameRow none;
    for (const FrameRow& row : r.rows)
        if (row.frame == frame) return row;
    ADD_FAILURE() << "no frame " << frame;
    return none;
}

::testing::AssertionResult ShotMatches(const RunResult& r, i64 frame, const std::string& name) {
    auto it = r.shots.find(frame);
    if (it == r.shots.end()) return ::testing::AssertionFailure() << "no picture of frame " << frame;
    const FrameShot& s = it->second;
    testing_support::FrameView view{s.pixels.data(), s.pitch, s.width, s.height,
                                    static_cast<platform::gfx::D3DFORMAT>(s.format)};
    return testing_support::MatchesGolden(TOLVARIN_TEST_DIR "/golden", name, view);
}

RunResult RunGame(const RunSpec& spec) {
    RunResult result;
    // With drawing off nothing fills the back buffer, so asking for pictures is rejected before
    // any setup.
    if (spec.noDraw && !spec.shotFrames.empty()) {
        ADD_FAILURE() << "a run without drawing has no pictures to keep";
        return result;
    }
    testing_support::TempDir dir;
    const fs::path old = fs::current_path();
    const fs::path data = TOLVARIN_BUILD_DIR;
    // Each data file is linked rather than copied; the first missing one ends the run with no
    // rows.
    for (const char* name : {"vsk1.dat", "vsk2.dat", "vsk3.dat", "vsk4.dat", "vsk5.dat", "vsk6.dat", "vsk7.dat"}) {
        if (!fs::exists(data / name)) {
            ADD_FAILURE() << "the sample data set is missing: " << name;
            return result;
        }
        fs::create_symlink(data / name, dir.path() / name);
    }
    // Filled before any callback can run; Observed and TestSetup dereference spec and result
    // without checks.
    g_run = Current{};
    g_run.spec = &spec;
    g_run.result = &result;
    g_run.folder = dir.str();
    result.folder = dir.path();

    // The program's own start (game/main.cpp), then the observers around
    // the scenes it and the shell register.
    ResetApplicationState();
    Options() = RunOptions();
    Options().headless = true;
    Options().frameLimit = spec.frameLimit;
    Options().noDraw = spec.noDraw;
    Options().recordFile = spec.recordFile;
    Options().playFile = spec.playFile;
    // A replay that cannot be prepared restores the options and g_run before returning, since
    // nothing has been registered yet.
    if (!spec.playFile.empty()) {
        const FileStatus status = PrepareRunnerPlayback(spec.playFile);
        if (!status) {
            ADD_FAILURE() << "cannot play " << spec.playFile << ": " << status.message;
            Options() = RunOptions();
            g_run = Current{};
            return result;
        }
    }
    // The preference fields are written through a const_cast of the shared device info, turning
    // off the full-color screen and texture preferences for this run.
    auto& globals = const_cast<GraphicsDeviceGlobals&>(GraphicsDeviceInfo());
    globals.preferFullColorScreen = 0;
    globals.preferFullColorTexture = 0;
    ResetStageDispatch();
    // Clearing every slot first keeps routines registered by an earlier test from being wrapped.
    for (i32 s = 0; s < kSceneSlots; ++s) RegisterSceneFrame(s, nullptr);
    RegisterPlayScene();
    RegisterStages();
    RegisterShellScenes();
    Wrap<kSceneLogo>();
    Wrap<kScenePlay>();
    Wrap<kSceneTitle>();
    // Rows for the stage report, ending and result are recorded only on request.
    if (spec.watchReportAndEnding) {
        Wrap<kSceneStageReport>();
        Wrap<kSceneEnding>();
        Wrap<kSceneResult>();
    }
    platform::SetScriptedInput(spec.input);
    SetGameCallbacks(TestSetup, GameMain);

    // Blocks until the game ends, by frameLimit or by the program's own exit, calling TestSetup,
    // GameMain and the wrapped scenes along the way.
    result.exitCode = ApplicationMain(0, nullptr);

    // The content registered above goes too: a test after this one plays
    // with the content its own fixture registers, as it would alone.
    for (i32 s = 0; s < kSceneSlots; ++s) RegisterSceneFrame(s, nullptr);
    ResetStageDispatch();
    ClearEnemyLooks();
    SetGameCallbacks(nullptr, nullptr);
    platform::ClearScriptedInput();
    Options() = RunOptions();
    ResetApplicationState();
    // Restores the working directory before returning, which is when the temporary folder object
    // goes out of scope.
    fs::current_path(old);
    g_run = Current{};
    return result;
}

}  // namespace runner_test
