#pragma once
// The player's reset as the shell's scenes reach it: ResetPlayerState belongs
// to the play layer, which installs it here when it starts.
#include "engine/core/types.h"

using ResetPlayerStateFn = void (*)(i32 mode);
extern ResetPlayerStateFn ResetPlayerStateHook;

// ResetPlayerState(mode) through the hook; without the play layer, mode 0
// still resets what the shell owns of a new run: the run record (PlayRecord)
// and the player's run score.
void ResetPlayer(i32 mode);

struct ReplayPlaybackStart;
// A replay's playback (the replay browser's, the demonstration's, --play's)
// after ResetPlayer(0) and with the replay's record in g_PlayRecord: the run's
// settings from the file, and the continues every recorded run had (3: input
// is recorded only while no continue has been used), whatever the run before
// the playback left.
void ApplyReplayPlaybackStart(const ReplayPlaybackStart& start);
