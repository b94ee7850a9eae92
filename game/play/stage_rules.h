#pragma once
// The rules a stage's record holds beside its content: the story flags that
// are its own, how its rank is counted, its banner, how its field moves with
// the player, and its report. Each has the default a new stage takes; a
// stage's timeline file defines its rules (RulesStage<n>, stage_content.h)
// and the stage registry registers them under its stage index
// (RegisterStageRules, stage_dispatch.h). Adding a stage:
// docs/adding-a-stage.md.
#include <limits>

#include "engine/core/types.h"
#include "game/shell/stage_report_rules.h"

// A bound no count of points passes.
inline constexpr i32 kRankNeverReached = std::numeric_limits<i32>::max();

// How the stage rank is counted at the stage's end (GetStageRank): the rank
// points less `missCost` a miss and `bossPhaseMissCost` a hit taken in a boss
// phase; above bound[0] rank 5, above bound[1] 4, above bound[2] 3, above
// bound[3] 2, else 1. The default row ranks every run 1.
struct StageRankRow {
    i32 missCost = 0;
    i32 bossPhaseMissCost = 0;
    i32 bound[4] = {kRankNeverReached, kRankNeverReached, kRankNeverReached, kRankNeverReached};
};

// The band of the "stage_title" picture of the stage index (its own band).
inline constexpr i32 kOwnTitleBand = -1;

struct StageRules {
    // StoryFlags storyFirst..storyLast are the stage's own: its load clears
    // them (and, in a playback, the load of every earlier stage). None by
    // default. Two stages never share a flag, and every range lies within
    // the replay's 100 flags (StageRegistryTest checks both).
    i32 storyFirst = 0;
    i32 storyLast = -1;

    // The rank at the stage's end: `rank`, or `rankOnRoute` while story
    // flag `rankRouteFlag` is set (-1: no such road).
    StageRankRow rank = {};
    i32 rankRouteFlag = -1;
    StageRankRow rankOnRoute = {};
    // Writes the counted points and the rank to the log at the stage's end.
    bool logsRank = false;

    // The banner as the stage opens: band titleBand of "stage_title" (40
    // pixels high from y 40 x band); kOwnTitleBand is the band of its stage
    // index, n - 1.
    i32 titleBand = kOwnTitleBand;

    // The field pans against the player's x: FieldScrollX = (320 - x) /
    // BackgroundZoom each frame (else 0).
    bool fieldPans = false;
    // Sideways moves are 1 / BackgroundZoom slower than moves up and down.
    bool zoomSlowsSideways = false;

    // What its report shows and plays when it is cleared.
    StageReportRules report = {};
};
