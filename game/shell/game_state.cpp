/*
 * Routes the player's reset through the hook the play layer installs, with a shell-only fallback,
 * and copies a replay's recorded start settings into the shared play state.
 */
#include "game/shell/game_state.h"

#include "game/shell/play_state.h"
#include "game/shell/replay.h"

ResetPlayerStateFn ResetPlayerStateHook = nullptr;

void ResetPlayer(i32 mode) {
    if (ResetPlayerStateHook) {
        ResetPlayerStateHook(mode);
    } else if (mode == 0) {
        ResetPlayRecord(g_PlayRecord);
        g_PlayerState[0].RunScore = 0;
    }
}

void ApplyReplayPlaybackStart(const ReplayPlaybackStart& start) {
    GameState& g = g_GameState;
    g.Difficulty = start.Difficulty;
    g.StageIndex = start.StageIndex;
    g.StartKind = start.StartKind;
    g.GameMode = start.GameMode;
    g.StoryFlags = start.StoryFlags;
    g.Continues = 3;
    g_PlayerState[0].RunScore = static_cast<i32>(start.RunScore);
}
