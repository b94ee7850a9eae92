// run_sequence: plays a seeded sequence of runs one after another in one
// program, choosing each frame's input as the game goes on, and writes that
// input (the game program's --input format) with a plan of what it played.
// The game runs in this process, headless and without drawing, in the folder
// given, from the files there (the sample archives, demo.rpl and a progress
// file that opens every stage of the stage select).
//
// The runs start every way a run starts (a new game from the title, the stage
// select, the pause menu's retry, a replay played from the replay browser, the
// idle demonstration) and end every way a run ends (every life lost with the
// gun held, a continue declined or taken, quit from the pause menu, a retry,
// a stage cleared). Their order, difficulties, stages and moves come from the
// seed. The replays the result scene saves are then played from the replay
// browser one by one, the first of them retried once from its pause menu and
// played again from its stage's start. Played again by the game program from the words, the
// same things happen on the same frames: the plan's frame numbers are those
// of the program's --hash-every lines, and its checkpoints are state hashes.
//
// run_sequence --seed N --folder DIR --words FILE --plan FILE [--first FILE]
//   --first FILE  the first run: an input script (text) that leads from the
//                 program's start into a stage and plays it (a stage select
//                 run whose moves clear the stage, say); the words it holds
//                 are played first, as they are, and the sequence goes on
//                 from where they end (the run's report and result are left
//                 with Z, its replay saved)
// The plan, one line each:
//   run <n> start <way> end <way> difficulty <d> stage <s> frames <first> <last> replay <file|->
//   playback <file> stage <s> frames <first> <last> end <played|quit|retry>
//   demo frames <first> <last>
//   hash <frame> <16 hex digits>   (the state hash after the first and last frame of each item)
//   frames <n>                     (the words written)
// An item's frames run from its first frame in a play scene to its last in a
// play scene or a stage report (a playback quit or retried from its pause menu
// and the demonstration ended by Z: to the last before the pause opened or
// the stage began to close).
// Exit status 0, or 1 when the sequence could not be played to its end (a run
// that never ended: the plan says so), 2 for a bad command line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/application_main.h"
#include "engine/app/run_options.h"
#include "engine/core/application.h"
#include "game/patterns/stage_registry.h"
#include "game/play/play_overlays.h"
#include "game/play/play_scene.h"
#include "game/shell/game_main.h"
#include "game/shell/input.h"
#include "game/shell/memory_scene.h"
#include "game/shell/play_state.h"
#include "game/shell/replay.h"
#include "game/shell/result_scene.h"
#include "game/shell/title_scene.h"
#include "platform/input.h"
#include "tools/sampledata/input_script.h"

namespace fs = std::filesystem;

namespace {

// The generator of the sequence's choices (SplitMix64): the game's own
// generators are never drawn from here.
class Choices {
public:
    explicit Choices(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1.
    i32 Below(i32 n) { return static_cast<i32>(Next() % static_cast<std::uint64_t>(n)); }
    bool Chance(i32 percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

enum class Start { kTitle, kStageSelect, kRetry, kFirst };
enum class End { kDieHeld, kDecline, kContinueThenQuit, kQuit, kRetry, kClear };
enum class Kind { kRun, kPlayback, kDemo, kCheckAll };

const char* StartName(Start s) {
    switch (s) {
        case Start::kTitle: return "title";
        case Start::kStageSelect: return "stage-select";
        case Start::kRetry: return "retry";
        case Start::kFirst: return "script";
    }
    return "?";
}

const char* EndName(End e) {
    switch (e) {
        case End::kDieHeld: return "lives-lost";
        case End::kDecline: return "continue-declined";
        case End::kContinueThenQuit: return "continue-taken";
        case End::kQuit: return "quit";
        case End::kRetry: return "retry";
        case End::kClear: return "cleared";
    }
    return "?";
}

struct Task {
    Kind kind = Kind::kRun;
    Start start = Start::kTitle;
    End end = End::kDieHeld;
    i32 difficulty = 0;
    i32 stage = 0;
    i32 pauseAt = 0;     // play frames before T (quit, retry, the quit after a continue)
    i32 demoFrames = 0;  // frames of the demonstration before Z ends it
    bool quitPlayback = false;
    bool retryPlayback = false;  // kCheckAll: the first replay's playback is retried once at pauseAt
};

struct Settings {
    std::uint64_t seed = 0;
    std::string folder;
    std::string words;
    std::string plan;
    std::string first;
};

Settings g_settings;
std::vector<Task> g_tasks;
std::size_t g_task = 0;
std::vector<u16> g_firstWords;
std::vector<u16> g_words;  // every word given so far
std::ostringstream g_plan;
std::vector<std::string> g_saved;  // the replays the result scene saved, in order
bool g_failed = false;
bool g_done = false;

SceneFrameFn g_frames[kSceneSlots] = {};

// Pacing of menu presses: one frame pressed, then a few without keys.
i32 g_wait = 0;
u16 Tap(u16 key, i32 gap = 3) {
    if (g_wait > 0) {
        --g_wait;
        return 0;
    }
    g_wait = gap;
    return key;
}

// Frame number of the frame being run, as the program's --hash-every counts.
long long ThisFrame() { return static_cast<long long>(GameFrameCount()) + 1; }

std::string HashText() {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(ComputeStateHash()));
    return hex;
}

// What the current item has seen: where its play began, its last frame in a
// play scene or report, whether its play scene ran.
struct Progress {
    bool begun = false;
    long long first = 0;
    long long last = 0;
    i32 playFrames = 0;  // play frames of the run (not in a pause or the continue prompt)
    bool continued = false;
    bool playedBack = false;  // a playback: its play scene ran
    std::string firstHash;    // the state hash after its first and its last frame
    std::string lastHash;
    bool cut = false;  // its compared frames have ended (see Observe)
    i32 stage = 0;     // where its play began
    i32 difficulty = 0;
    std::vector<std::string> replaysBefore;
    i32 moveFrames = 0;
    u16 move = 0;
    End actualEnd = End::kDieHeld;
    i32 checkIndex = 0;  // kCheckAll: the replay being played
    i32 playbackStage = 0;
    bool retried = false;  // a playback that began again from its pause menu's retry
};
Progress g_progress;

std::vector<std::string> ReplayFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kReplayFolder, ec)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

Task& Current() { return g_tasks[g_task]; }

void NextTask() {
    ++g_task;
    g_progress = Progress{};
    g_progress.replaysBefore = ReplayFiles();
    g_wait = 0;
}

// A playback that its pause menu is to retry: the first of the replays
// played one by one at the end, once.
bool RetryingPlayback(const Task& t, const Progress& p) {
    return t.kind == Kind::kCheckAll && t.retryPlayback && p.checkIndex == 0 && !p.retried;
}

// The replay an item plays (a playback among the runs plays the last saved).
std::string PlaybackFile(const Task& t, const Progress& p) {
    if (t.kind == Kind::kCheckAll) return g_saved[static_cast<std::size_t>(p.checkIndex)];
    return g_saved.empty() ? "" : g_saved.back();
}

i32 ListIndexOf(const std::string& file) {
    for (std::size_t i = 0; i < g_ReplayPathList.size(); ++i) {
        if (fs::path(g_ReplayPathList[i]).filename() == file) return static_cast<i32>(i);
    }
    return -1;
}

i32 FirstPlayedStage(i32 listIndex) {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= g_ReplayList.size()) return 0;
    const ReplayHeader& h = g_ReplayList[static_cast<std::size_t>(listIndex)];
    for (i32 s = 0; s < kPlayableStages; ++s) {
        if (h.played[static_cast<std::size_t>(s)] != 0) return s;
    }
    return 0;
}

// A move of the random play: one of the nine stick positions, the gun held
// (always when the run is to be lost with it held), now and then a missile.
u16 PlayWord(Choices& choices) {
    Progress& p = g_progress;
    const Task& t = Current();
    const bool holdGun = t.end == End::kDieHeld || t.end == End::kDecline;
    if (p.moveFrames <= 0) {
        // Runs that are to be lost lean forward, into the enemies' fire.
        i32 stick = choices.Below(9);
        if (holdGun && choices.Chance(40)) stick = choices.Chance(50) ? 1 : 5 + choices.Below(2);
        p.move = kStickWords[stick];
        if (holdGun || choices.Chance(85)) p.move = static_cast<u16>(p.move | kInputZ);
        if (choices.Chance(10)) p.move = static_cast<u16>(p.move | kInputX);
        p.moveFrames = 12;
    }
    --p.moveFrames;
    u16 w = p.move;
    // A missile goes when X is let go: held for the move's first frames only.
    if (p.moveFrames < 8) w = static_cast<u16>(w & ~kInputX);
    return w;
}

Choices* g_choices = nullptr;

// ---- the word of the next frame, by the scene it will run ----

u16 TitleWord() {
    const Task& t = Current();
    if (t.kind == Kind::kDemo) return 0;  // the idle title starts the demonstration
    const i32 state = g_Title.TitleMenuState;
    const i32 cursor = g_Title.TitleCursor;
    auto steer = [&](i32 target) { return Tap(cursor == target ? kInputZ : kInputDown); };
    if (t.kind == Kind::kPlayback || t.kind == Kind::kCheckAll) {
        if (state == kTitleMain) return steer(3);
        if (state == kTitleDifficulty || state == kTitleStageSelect) return Tap(kInputX);
        return 0;
    }
    const bool select = t.start == Start::kStageSelect;
    switch (state) {
        case kTitleMain: return steer(select ? 1 : 0);
        case kTitleDifficulty: return steer(t.difficulty);
        case kTitleStageSelect: return select ? steer(t.stage) : Tap(kInputX);
        default: return 0;
    }
}

u16 MemoryWord() {
    const Task& t = Current();
    Progress& p = g_progress;
    const bool playing = t.kind == Kind::kPlayback || t.kind == Kind::kCheckAll;
    const i32 state = g_Memory.MemoryState;
    // The list is read when the browser opens.
    if (SceneInitRequest || (state != kMemoryList && state != kMemoryStages)) return 0;
    if (!playing) return Tap(kInputX);
    const i32 index = ListIndexOf(PlaybackFile(t, p));
    if (index < 0) {
        std::fprintf(stderr, "run_sequence: the replay browser does not list %s\n", PlaybackFile(t, p).c_str());
        g_failed = true;
        g_done = true;
        ApplicationExit();
        return 0;
    }
    if (state == kMemoryList) return Tap(g_Memory.MemoryCursor == index ? kInputZ : kInputDown);
    if (state == kMemoryStages) {
        if (g_Memory.MemoryCursor != index) return Tap(kInputX);
        p.playbackStage = FirstPlayedStage(index);
        return Tap(g_Memory.MemoryStageCursor == p.playbackStage ? kInputZ : kInputDown);
    }
    return 0;
}

// T alone, pressed every other frame until the pause menu opens.
u16 PressT() { return (g_words.back() & kInputT) != 0 ? 0 : kInputT; }

// The pause menu's cursor for the item's end: 1 retry, 2 quit.
u16 PauseWord(i32 target) {
    if (g_PauseMenu.state != 10) return 0;
    return Tap(g_PauseMenu.cursor == target ? kInputZ : kInputDown);
}

u16 PlayWordFor() {
    const Task& t = Current();
    Progress& p = g_progress;
    const GameState& g = g_GameState;
    if (g.GameMode == kGameModeDemo) {
        // Z (read live) ends the demonstration.
        return g.FrameCounter == t.demoFrames ? kInputZ : 0;
    }
    if (g.GameMode == kGameModeReplay) {
        const bool retrying = RetryingPlayback(t, p);
        if (g_PauseMenu.PauseActive) return PauseWord(retrying ? 1 : 2);
        // Live keys reach nothing of a playback but its pause: the stick,
        // the gun and missiles are pressed as in play, never T until its quit
        // or its retry.
        const u16 w = static_cast<u16>(PlayWord(*g_choices) & ~kInputT);
        const bool pausing = (t.kind == Kind::kPlayback && t.quitPlayback) || retrying;
        if (pausing && g.FrameCounter >= t.pauseAt && g.StageScriptPhase != kClosingPhase) return PressT();
        return w;
    }
    if (g_PauseMenu.PauseActive) return PauseWord(t.end == End::kRetry ? 1 : 2);
    if (g_ContinuePrompt.ContinuePromptActive) {
        if (g_ContinuePrompt.state != 10) return 0;
        const bool take = t.end == End::kContinueThenQuit && !p.continued;
        if (take) {
            if (g_ContinuePrompt.cursor != 0) return Tap(kInputLeft);
            const u16 w = Tap(kInputZ);
            if (w != 0) p.continued = true;
            return w;
        }
        return Tap(g_ContinuePrompt.cursor == 1 ? kInputZ : kInputRight);
    }
    if (g.StageScriptPhase == kClosingPhase) {
        // The gun stays held to the run's last frame when it is lost with it.
        return t.end == End::kDieHeld || t.end == End::kDecline ? kInputZ : 0;
    }
    ++p.playFrames;
    const bool pausing =
        t.end == End::kQuit || t.end == End::kRetry || (t.end == End::kContinueThenQuit && p.continued);
    // A run that is not lost after many frames is quit instead.
    const bool tooLong = p.playFrames > 30000;
    if ((pausing && p.playFrames >= t.pauseAt) || tooLong) {
        if (tooLong && !pausing) p.actualEnd = End::kQuit;
        return PressT();
    }
    return PlayWord(*g_choices);
}

u16 NextWord() {
    switch (CurrentScene) {
        case kSceneTitle: return TitleWord();
        case kSceneReplayBrowser: return MemoryWord();
        case kScenePlay: return PlayWordFor();
        case kSceneStageReport: return Tap(kInputZ, 9);
        case kSceneResult: return Tap(kInputZ, 5);
        default: return Tap(kInputZ, 19);  // the logo; nothing else is visited
    }
}

// ---- what the frames show of the items ----

void WritePlanLine(const std::string& line) { g_plan << line << '\n'; }

void BeginItem(long long frame) {
    g_progress.begun = true;
    g_progress.first = frame;
    g_progress.last = frame;
    g_progress.firstHash = HashText();
    g_progress.stage = g_GameState.StageIndex;
    g_progress.difficulty = g_GameState.Difficulty;
    g_progress.lastHash = g_progress.firstHash;
}

void WriteHashes() {
    const Progress& p = g_progress;
    g_plan << "hash " << p.first << ' ' << p.firstHash << '\n' << "hash " << p.last << ' ' << p.lastHash << '\n';
}

void EndRun() {
    const Task& t = Current();
    const Progress& p = g_progress;
    std::string replay = "-";
    for (const std::string& name : ReplayFiles()) {
        if (std::find(p.replaysBefore.begin(), p.replaysBefore.end(), name) == p.replaysBefore.end()) {
            replay = std::string(kReplayFolder) + "/" + name;
            g_saved.push_back(name);
        }
    }
    End end = t.end;
    if (p.actualEnd == End::kQuit) end = End::kQuit;
    std::ostringstream line;
    line << "run " << g_task << " start " << StartName(t.start) << " end " << EndName(end) << " difficulty "
         << p.difficulty << " stage " << p.stage << " frames " << p.first << ' ' << p.last << " replay " << replay;
    WritePlanLine(line.str());
    WriteHashes();
    g_plan << "#   at its last frame: lives " << g_PlayerState[0].lives << ", continues " << g_GameState.Continues
           << '\n';
}

void EndPlayback(const std::string& file, const char* end) {
    const Progress& p = g_progress;
    std::ostringstream line;
    line << "playback " << kReplayFolder << '/' << file << " stage " << p.playbackStage << " frames " << p.first << ' '
         << p.last << " end " << end;
    WritePlanLine(line.str());
    WriteHashes();
}

// After a scene's frame: the items' beginnings and ends.
void Observe(i32 scene, bool entering) {
    if (g_done) return;
    const long long frame = ThisFrame();
    Task& t = Current();
    Progress& p = g_progress;
    const GameState& g = g_GameState;
    if (scene == kScenePlay && entering) {
        if (g.GameMode == kGameModeNormal && PreviousScene == kScenePlay) {
            // The pause menu's retry: the run ends, the next (a retried run) begins.
            EndRun();
            NextTask();
            BeginItem(frame);
        } else if (g.GameMode == kGameModeReplay && PreviousScene == kScenePlay && p.begun) {
            // A playback's retry: its stage plays again from its start.
            EndPlayback(PlaybackFile(t, p), "retry");
            Progress again;
            again.checkIndex = p.checkIndex;
            again.playbackStage = p.playbackStage;
            again.retried = true;
            p = again;
            BeginItem(frame);
        } else if (!g_progress.begun) {
            BeginItem(frame);
        }
        if (g.GameMode == kGameModeReplay) g_progress.playedBack = true;
    }
    // A playback quit or retried from its pause menu and the demonstration
    // ended by Z leave their replays there: their frames end where the pause
    // opened or the stage began to close.
    const bool leftEarly =
        (t.kind == Kind::kPlayback && t.quitPlayback) || t.kind == Kind::kDemo || RetryingPlayback(t, p);
    const bool cut = leftEarly && p.begun && (p.cut || g_PauseMenu.PauseActive || g.StageScriptPhase == kClosingPhase);
    if (cut) p.cut = true;
    if (p.begun && !cut && (scene == kScenePlay || scene == kSceneStageReport) && frame > p.last) {
        p.last = frame;
        p.lastHash = HashText();
    }
    if (!p.begun) return;
    switch (t.kind) {
        case Kind::kRun:
            if (CurrentScene == kSceneTitle) {
                EndRun();
                NextTask();
            }
            break;
        case Kind::kDemo:
            if (CurrentScene == kSceneTitle) {
                std::ostringstream line;
                line << "demo frames " << p.first << ' ' << p.last;
                WritePlanLine(line.str());
                WriteHashes();
                NextTask();
            }
            break;
        case Kind::kPlayback:
        case Kind::kCheckAll:
            if (CurrentScene == kSceneReplayBrowser && p.playedBack) {
                EndPlayback(PlaybackFile(t, p), t.kind == Kind::kPlayback && t.quitPlayback ? "quit" : "played");
                if (t.kind == Kind::kCheckAll && static_cast<std::size_t>(p.checkIndex + 1) < g_saved.size()) {
                    const i32 next = p.checkIndex + 1;
                    p = Progress{};
                    p.checkIndex = next;
                } else {
                    NextTask();
                }
            }
            break;
    }
    if (g_task >= g_tasks.size()) {
        g_done = true;
        ApplicationExit();
    }
}

template <int Scene>
void ObservedFrame() {
    const bool entering = SceneInitRequest != 0;
    g_frames[Scene]();
    if (g_task < g_tasks.size()) Observe(Scene, entering);
    // The word of the next frame: the first run's own words while they last.
    u16 word = 0;
    if (g_words.size() < g_firstWords.size()) {
        word = g_firstWords[g_words.size()];
    } else if (!g_done) {
        word = NextWord();
    }
    g_words.push_back(word);
    platform::AppendScriptedInput(word);
}

template <int... Scenes>
void ObserveScenes(std::integer_sequence<int, Scenes...>) {
    ((g_frames[Scenes] = SceneFrame(Scenes),
      g_frames[Scenes] ? RegisterSceneFrame(Scenes, ObservedFrame<Scenes>) : void()),
     ...);
}

// ---- the sequence ----

void MakeTasks(Choices& c) {
    if (!g_settings.first.empty()) {
        Task first;
        first.start = Start::kFirst;
        first.end = End::kClear;
        g_tasks.push_back(first);
    }
    // Every difficulty among the runs that are lost, continued or declined.
    i32 d[3] = {0, 1, 2};
    for (i32 i = 2; i > 0; --i) std::swap(d[i], d[c.Below(i + 1)]);
    auto stage = [&] { return c.Below(kPlayableStages); };
    auto pauseAt = [&] { return 150 + c.Below(1500); };
    auto run = [](Start start, End end, i32 difficulty, i32 where, i32 pause) {
        Task t;
        t.start = start;
        t.end = end;
        t.difficulty = difficulty;
        t.stage = start == Start::kTitle ? 0 : where;
        t.pauseAt = pause;
        return t;
    };
    // Each choice is drawn on a line of its own, so that the sequence of a
    // seed does not hang on the order in which a call's arguments are taken.
    std::vector<std::vector<Task>> pool;
    const i32 lostStage = stage();
    pool.push_back({run(Start::kStageSelect, End::kDieHeld, d[0], lostStage, 0)});
    const i32 continuedPause = pauseAt();
    pool.push_back({run(Start::kTitle, End::kContinueThenQuit, d[1], 0, continuedPause)});
    pool.push_back({run(Start::kTitle, End::kDecline, d[2], 0, 0)});
    {
        const Start start = c.Chance(50) ? Start::kTitle : Start::kStageSelect;
        const i32 difficulty = c.Below(3);
        const i32 quitStage = start == Start::kTitle ? 0 : stage();
        const i32 quitPause = pauseAt();
        pool.push_back({run(start, End::kQuit, difficulty, quitStage, quitPause)});
    }
    {
        // A run left by the pause menu's retry, and the run it starts.
        const Start start = c.Chance(50) ? Start::kTitle : Start::kStageSelect;
        const i32 difficulty = c.Below(3);
        const i32 retryStage = start == Start::kTitle ? 0 : stage();
        const i32 retryPause = pauseAt();
        const Task left = run(start, End::kRetry, difficulty, retryStage, retryPause);
        Task again = left;
        again.start = Start::kRetry;
        again.end = start == Start::kTitle ? End::kDecline : End::kDieHeld;
        pool.push_back({left, again});
    }
    {
        Task t;
        t.kind = Kind::kPlayback;
        t.quitPlayback = c.Chance(50);
        t.pauseAt = 100 + c.Below(1000);
        pool.push_back({t});
    }
    {
        Task t;
        t.kind = Kind::kDemo;
        t.demoFrames = 100 + c.Below(1500);
        pool.push_back({t});
    }
    for (std::size_t i = pool.size() - 1; i > 0; --i)
        std::swap(pool[i], pool[static_cast<std::size_t>(c.Below(static_cast<i32>(i + 1)))]);
    // A playback needs a replay saved before it: without the first run, it
    // goes after the first run that saves one.
    if (g_settings.first.empty()) {
        auto saves = [](const std::vector<Task>& items) {
            return items.back().kind == Kind::kRun &&
                   (items.back().end == End::kDieHeld || items.back().end == End::kDecline);
        };
        auto playback =
            std::find_if(pool.begin(), pool.end(), [](const auto& items) { return items[0].kind == Kind::kPlayback; });
        auto saver = std::find_if(pool.begin(), pool.end(), saves);
        if (playback < saver) std::iter_swap(playback, saver);
    }
    for (const auto& items : pool) g_tasks.insert(g_tasks.end(), items.begin(), items.end());
    Task check;
    check.kind = Kind::kCheckAll;
    check.retryPlayback = true;
    check.pauseAt = 100 + c.Below(1000);
    g_tasks.push_back(check);
}

void Setup() {
    std::snprintf(App().applicationFolder, sizeof App().applicationFolder, "%s", g_settings.folder.c_str());
    ResetCurrentDirectory();
    GameSetup();
    g_progress.replaysBefore = ReplayFiles();
}

bool ParseArgs(int argc, char** argv) {
    if (argc % 2 == 0) return false;
    bool seeded = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const char* value = argv[i + 1];
        if (a == "--seed") {
            char* end = nullptr;
            g_settings.seed = std::strtoull(value, &end, 10);
            seeded = end != value && *end == '\0';
        } else if (a == "--folder") {
            g_settings.folder = value;
        } else if (a == "--words") {
            g_settings.words = value;
        } else if (a == "--plan") {
            g_settings.plan = value;
        } else if (a == "--first") {
            g_settings.first = value;
        } else {
            return false;
        }
    }
    return seeded && !g_settings.folder.empty() && !g_settings.words.empty() && !g_settings.plan.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (!ParseArgs(argc, argv)) {
        std::fprintf(stderr, "usage: run_sequence --seed N --folder DIR --words FILE --plan FILE [--first FILE]\n");
        return 2;
    }
    if (!g_settings.first.empty()) {
        std::ifstream in(g_settings.first);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!in || !ParseInputScript(text.str(), g_firstWords, error)) {
            std::fprintf(stderr, "run_sequence: cannot read %s%s%s\n", g_settings.first.c_str(),
                         error.empty() ? "" : ": ", error.c_str());
            return 2;
        }
    }
    g_settings.folder = fs::absolute(g_settings.folder).string();
    g_settings.words = fs::absolute(g_settings.words).string();
    g_settings.plan = fs::absolute(g_settings.plan).string();

    Choices choices(g_settings.seed);
    g_choices = &choices;
    MakeTasks(choices);

    Options().headless = true;
    Options().noDraw = true;
    RegisterPlayScene();
    RegisterStages();
    RegisterShellScenes();
    ObserveScenes(std::make_integer_sequence<int, kSceneSlots>{});
    // The first frame's word; every later one is chosen after the frame before it.
    const u16 first = g_firstWords.empty() ? 0 : g_firstWords[0];
    g_words.push_back(first);
    platform::SetScriptedInput({first});
    SetGameCallbacks(Setup, GameMain);
    const i32 code = ApplicationMain(0, nullptr);

    // The last word was chosen for a frame that did not run.
    if (!g_words.empty()) g_words.pop_back();
    std::ofstream words(g_settings.words, std::ios::binary | std::ios::trunc);
    const std::vector<u8> bytes = InputScriptBytes(g_words);
    words.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream plan(g_settings.plan, std::ios::trunc);
    plan << "# run_sequence --seed " << g_settings.seed << '\n' << g_plan.str() << "frames " << g_words.size() << '\n';
    if (!words || !plan) {
        std::fprintf(stderr, "run_sequence: cannot write %s or %s\n", g_settings.words.c_str(),
                     g_settings.plan.c_str());
        return 1;
    }
    if (code != 0) return code;
    if (!g_done || g_failed) {
        std::fprintf(stderr, "run_sequence: the sequence did not reach its end (item %zu of %zu)\n", g_task,
                     g_tasks.size());
        return 1;
    }
    return 0;
}
