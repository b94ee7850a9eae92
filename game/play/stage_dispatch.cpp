/*
 * Keeps one global set of per-stage routine tables. The stage content fills them through the
 * Register calls, and the play scene reads them through the Dispatch calls, RunStageScript and the
 * lookups. Every slot starts as a default: do-nothing routines, a script that only applies the
 * closing rule, and null scenery and rules. Registering null puts that default back, so a routine
 * slot never holds null. Enemy and part steps fold unknown stage indexes to index 0, while the
 * script, scenery and rules lookups skip or default an out-of-range index instead.
 */
#include "game/play/stage_dispatch.h"

#include <array>

#include "game/shell/play_state.h"
#include "game/shell/transition_hook.h"

namespace {

void DefaultDrawEnemyLayer(i32) {}
bool DefaultStepEnemy(i32, i32) { return true; }
// The default timeline only applies the closing rule, so a stage without content still ends once
// its closing transition stops.
void DefaultStageScript() { FinishStageWhenClosed(); }
void DefaultStepPart(i32, i32, EnemyPart*, const f32*, const f32*) {}
void DefaultStageReset() {}

// The member defaults and the constructor together define the default state; ResetStageDispatch
// rebuilds it by assigning a fresh instance.
struct DispatchTables {
    DrawEnemyLayerFn drawEnemyLayer = DefaultDrawEnemyLayer;
    std::array<StepEnemyFn, kStageCount> stepEnemy;
    std::array<StageScriptFn, kStageCount> script;
    std::array<StepPartFn, kStageCount> stepPart;
    std::array<StageResetFn, kStageCount> reset;
    std::array<const StageScenery*, kStageCount> scenery;
    std::array<const StageRules*, kStageCount> rules;

    DispatchTables() {
        stepEnemy.fill(DefaultStepEnemy);
        script.fill(DefaultStageScript);
        stepPart.fill(DefaultStepPart);
        reset.fill(DefaultStageReset);
        scenery.fill(nullptr);
        rules.fill(nullptr);
    }
};

DispatchTables g_tables;
const StageRules kDefaultRules{};

bool IsStage(i32 stageIndex) { return stageIndex >= 0 && stageIndex < kStageCount; }

// The behaviour and part-step tables run stage index 0 for every unknown index.
int ContentStage(i32 stageIndex) { return stageIndex >= 1 && stageIndex < kStageCount ? stageIndex : 0; }

// Any other value, such as 3 or -1, becomes HARD, so a part step is only ever handed one of the
// three difficulties.
int ContentDifficulty(i32 difficulty) {
    return difficulty == kDifficultyEasy || difficulty == kDifficultyNormal ? difficulty : kDifficultyHard;
}

}  // namespace

void RegisterDrawEnemyLayer(DrawEnemyLayerFn draw) { g_tables.drawEnemyLayer = draw ? draw : DefaultDrawEnemyLayer; }

void RegisterStepEnemy(i32 stageIndex, StepEnemyFn step) {
    if (!IsStage(stageIndex)) return;
    g_tables.stepEnemy[stageIndex] = step ? step : DefaultStepEnemy;
}

void RegisterStageScript(i32 stageIndex, StageScriptFn script) {
    if (!IsStage(stageIndex)) return;
    g_tables.script[stageIndex] = script ? script : DefaultStageScript;
}

void RegisterStepPart(i32 stageIndex, StepPartFn step) {
    if (!IsStage(stageIndex)) return;
    g_tables.stepPart[stageIndex] = step ? step : DefaultStepPart;
}

void RegisterStageReset(i32 stageIndex, StageResetFn reset) {
    if (!IsStage(stageIndex)) return;
    g_tables.reset[stageIndex] = reset ? reset : DefaultStageReset;
}

void RegisterStageScenery(i32 stageIndex, const StageScenery* scenery) {
    if (!IsStage(stageIndex)) return;
    g_tables.scenery[stageIndex] = scenery;
}

void RegisterStageRules(i32 stageIndex, const StageRules* rules) {
    if (!IsStage(stageIndex)) return;
    g_tables.rules[stageIndex] = rules;
    // The stage report follows the rules: null rules clear that stage's report entry as well.
    RegisterStageReport(stageIndex, rules ? &rules->report : nullptr);
}

void ResetStageDispatch() {
    g_tables = DispatchTables{};
    ResetStageReports();
}

void ResetStageContent() {
    for (StageResetFn reset : g_tables.reset) reset();
}

void DispatchDrawEnemyLayer(i32 layer) { g_tables.drawEnemyLayer(layer); }

bool DispatchStepEnemy(i32 enemy, i32 state) {
    // StageIndex -1 or kStageCount runs stage index 0's behaviour rather than reading outside the
    // table.
    return g_tables.stepEnemy[ContentStage(g_GameState.StageIndex)](enemy, state);
}

void DispatchStepPart(i32 enemy, EnemyPart* part, const f32 parentPos[2], const f32* parentAngle) {
    const int stage = ContentStage(g_GameState.StageIndex);
    g_tables.stepPart[stage](ContentDifficulty(g_GameState.Difficulty), enemy, part, parentPos, parentAngle);
}

void RunStageScript() {
    // Unlike the steps, an out-of-range index runs no script, but the frame counter still
    // advances.
    if (IsStage(g_GameState.StageIndex)) g_tables.script[g_GameState.StageIndex]();
    ++g_GameState.StageScriptFrame;
}

const StageScenery* FindStageScenery(i32 stageIndex) {
    return IsStage(stageIndex) ? g_tables.scenery[stageIndex] : nullptr;
}

const StageRules& StageRulesOf(i32 stageIndex) {
    const StageRules* rules = IsStage(stageIndex) ? g_tables.rules[stageIndex] : nullptr;
    // A reference to the static default stands in for null, so callers can read fields without
    // checking.
    return rules ? *rules : kDefaultRules;
}

i32 StageTitleBand(i32 stageIndex) {
    const i32 band = StageRulesOf(stageIndex).titleBand;
    // With titleBand left at kOwnTitleBand (-1), stage index 2 shows band 2; a rule with titleBand
    // 0 shows band 0 whatever the index.
    return band == kOwnTitleBand ? stageIndex : band;
}

void FinishStageWhenClosed() {
    if (g_GameState.StageScriptPhase == kClosingPhase && !IsTransitionRunning()) {
        g_GameState.StageFinished = 1;
    }
}
