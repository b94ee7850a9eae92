/*
 * Builds one StageContent record per listed stage from the functions and tables that stage's files
 * define, by expanding TOLVARIN_STAGES with a macro that pastes the stage number into every name.
 * RegisterStages then hands each record's pieces to the enemy drawing and, under the record's
 * position as stage index, to the play scene's dispatch tables.
 */
#include "game/patterns/stage_registry.h"

#include <array>

#include "game/enemy/enemy_content.h"
#include "game/patterns/pattern_content.h"
#include "game/stages/stage_content.h"

// The record of the stage of the files *_stage<n>.cpp.
#define TOLVARIN_STAGE_RECORD(n)                            \
    StageContent{.number = (n),                             \
                 .looks = EnemyLooksStage##n(),             \
                 .behaviour = &BehaviourStage##n(),         \
                 .stepEnemy = StepEnemyStage##n,            \
                 .kinds = EnemyKindsStage##n(),             \
                 .spawn = SpawnEnemyStage##n,               \
                 .exceptions = NumbersExceptionsStage##n(), \
                 .script = RunStage##n##Script,             \
                 .timeline = &TimelineNumbersStage##n(),    \
                 .scenery = &SceneryStage##n(),             \
                 .rules = &RulesStage##n(),                 \
                 .actions = &ActionsStage##n(),             \
                 .stepParts = StepStageParts<RunPartActionStage##n>},

std::span<const StageContent> StageContents() {
    // The static array is built on the first call and reused by later calls, so RegisterStages'
    // repeated calls inside its loop all see the same records; the macro list must expand to
    // records in play order, since element i is taken as stage index i.
    static const std::array<StageContent, kStageCount> stages{{TOLVARIN_STAGES(TOLVARIN_STAGE_RECORD)}};
    return stages;
}

#undef TOLVARIN_STAGE_RECORD

void RegisterStages() {
    ClearEnemyLooks();
    // Looks are cleared and then registered for all stages before any per-index registration, so
    // the enemy drawing table holds every stage's rows whatever stage is played.
    for (const StageContent& stage : StageContents()) RegisterEnemyLooks(stage.looks);
    RegisterDrawEnemyLayer(DrawEnemyLayer);
    for (i32 index = 0; index < kStageCount; ++index) {
        const StageContent& stage = StageContents()[static_cast<std::size_t>(index)];
        RegisterStepEnemy(index, stage.stepEnemy);
        RegisterStageScript(index, stage.script);
        RegisterStepPart(index, stage.stepParts);
        // stage.actions is dereferenced here, so each record needs a table; the table's reset may
        // be null and is handed on as it is.
        RegisterStageReset(index, stage.actions->reset);
        RegisterStageScenery(index, stage.scenery);
        RegisterStageRules(index, stage.rules);
    }
}
