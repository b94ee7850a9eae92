#pragma once
// What a stage's report shows and plays after the stage is cleared: its
// picture by the story flags, its pilot's comment and its music. Each stage's
// record holds its report rules (game/play/stage_rules.h); the stage registry
// registers them here under the stage index at program start, and a stage
// without its own takes the defaults below.
#include <span>

#include "engine/core/types.h"
#include "game/shell/music.h"

// The "vsk2.dat" picture the report shows while a story flag is set.
struct ReportPictureRule {
    i32 storyFlag = 0;
    const char* picture = nullptr;
};

// How the report picks the comment by the stage rank and the parity of the
// run's score with the stage's points: v = parity + 2 (5 - rank), 0..9.
enum class ReportCommentRule : u8 {
    // "clear01", the face on the left and the balloon at x 370: cell v,
    // face v / 2 (faces 0-4)
    kClear01ByRank,
    // "clear02", the face on the right and the balloon at x 270: cell v (v 1
    // shows cell 0), face 12 - v / 2 (faces 12-8)
    kClear02ByRank,
    // "clear02", the face on the right and the balloon at x 370: cell 1,
    // face 13 whatever the rank (the closing words before the ending)
    kClear02Closing,
};

struct StageReportRules {
    // Tested in order: the first whose flag is set wins; else `picture`.
    std::span<const ReportPictureRule> pictures = {};
    const char* picture = "report_01";
    ReportCommentRule comment = ReportCommentRule::kClear01ByRank;
    // Requested as the cleared report opens: the report's tune once, or 0
    // (silence) before the ending. A lost report always plays track 5 once.
    i32 clearedMusic = kMusicPlayOnce + 2;
};

// Registration; the rules must outlive it. Null puts the defaults back;
// stage indexes outside 0..kStageCount - 1 are ignored.
void RegisterStageReport(i32 stageIndex, const StageReportRules* rules);
// The registered rules of the stage index; the defaults for any other.
const StageReportRules& StageReportRulesOf(i32 stageIndex);
// Every stage back to the defaults (for tests).
void ResetStageReports();
