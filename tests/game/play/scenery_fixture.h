#pragma once
// Every stage's scenery (what LoadStage loads, the background's plan and
// scroll) and rules (its story flags, rank, banner, field and report)
// registered without the rest of its content, for the tests of the play scene
// and the background: stages that load and draw their pictures but have no
// enemies and keep the default timeline.
#include "game/patterns/stage_registry.h"
#include "game/play/stage_dispatch.h"

namespace play_test {

inline void RegisterSceneries() {
    for (i32 stage = 0; stage < kStageCount; ++stage) {
        const StageContent& content = StageContents()[static_cast<std::size_t>(stage)];
        RegisterStageScenery(stage, content.scenery);
        RegisterStageRules(stage, content.rules);
    }
}

}  // namespace play_test
