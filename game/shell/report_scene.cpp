/*
 * Runs the stage report shown after a stage ends, with all of its state in g_Report.
 * InitializeReport loads the images, picks the comment and applies the stage result to the run
 * score, the best stage score and the play record. StepReport then moves through the states
 * opening, shown or lost-shown, and leaving, once per frame. DrawReport renders the scene, and
 * LeaveReport releases the images and picks the next scene. Per-stage rules (comment rule,
 * story-flag pictures, cleared music) come from a table that RegisterStageReport fills; an
 * unregistered index gets default rules.
 */
#include "game/shell/report_scene.h"

#include <array>
#include <cmath>

#include "engine/core/angle.h"
#include "engine/core/radians.h"
#include "engine/graphics/device.h"
#include "engine/graphics/image_upload.h"
#include "engine/model/model.h"
#include "game/shell/ending_scene.h"
#include "game/shell/game_main.h"
#include "game/shell/input.h"
#include "game/shell/music.h"
#include "game/shell/play_state.h"
#include "game/shell/ranking.h"
#include "game/shell/scene_frame.h"
#include "game/shell/scene_pieces.h"
#include "game/shell/shell_graphics.h"
#include "game/shell/sound_effects.h"
#include "game/shell/sound_names.h"
#include "game/shell/stage_list.h"
#include "game/shell/stage_report_rules.h"
#include "game/shell/transition.h"

ReportSceneState g_Report;

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kShadow = 0x96000000u;

// Clamped to 0..kPlayableStages - 1 so it can index the ranking table and the record's slots; a
// stage index of -1 reads as 0.
i32 ClampedStage() {
    const i32 s = g_GameState.StageIndex;
    return s < 0 ? 0 : (s >= kPlayableStages ? kPlayableStages - 1 : s);
}

// Clamped to the rows of the ranking table.
i32 ClampedDifficulty() {
    const i32 d = g_GameState.Difficulty;
    return d < 0 ? 0 : (d >= kRankingDifficulties ? kRankingDifficulties - 1 : d);
}

// True only for the kKeyPressed state of a slot, as takeKeys last updated it.
bool Pressed(i32 slot) { return g_Report.ReportKeys[slot] == kKeyPressed; }

// The part of state 10 that also runs in the frame the report opens.
void TickShown() {
    // ReportSlide counts down from the 30 set at the start and drives the panel's drop in
    // DrawReport. The fade starts after frame 300 and rises 0.05 a frame, reaching 1 after 20
    // frames. From frame 150 a rank mark appears every 30 frames until StageRank marks show; rank
    // 3 gives marks at 150, 180 and 210, each with a sound.
    if (g_Report.ReportSlide > 0) --g_Report.ReportSlide;
    if (g_Report.ReportTimer > 300 && g_Report.ReportFade < 1.0f) {
        g_Report.ReportFade += 0.05f;
        if (g_Report.ReportFade > 1.0f) g_Report.ReportFade = 1.0f;
    }
    if (g_Report.ReportTimer >= 150 && g_Report.ReportTimer % 30 == 0 &&
        g_Report.RankMarksShown < g_GameState.StageRank) {
        ++g_Report.RankMarksShown;
        PlaySoundEffect(kSoundDecide2);
    }
}

// StepReport's leaving state waits for this transition to finish before it sets ReportLeave.
void Close() {
    StartTransition(kTransitionClose);
    g_Report.ReportState = kReportLeaving;
}

// The banner plane at (x, y) turned by `angle` radians about z.
void RenderLine(f32 x, f32 y, f32 angle) {
    Model* plane = g_Report.images.plane;
    // No plane means the banner is simply not drawn.
    if (!plane) return;
    plane->ModelResetTransform();
    plane->ModelSetPosition(x, y, 10.0f);
    plane->ModelSetUvOffsetU(g_Report.LineScrollU, -1);
    plane->ModelSetUvOffsetV(g_Report.LineScrollV, -1);
    plane->ModelRotateZ(static_cast<u16>(RadianToAngle(angle)));
    plane->ModelUpdate(0.0f);
    plane->ModelRender();
}

void DrawBanner() {
    // U advances 0.01 a frame and wraps after about 100 frames; V is only wrapped here, never
    // advanced.
    g_Report.LineScrollU += 0.01f;
    if (g_Report.LineScrollU > 1.0f) g_Report.LineScrollU -= 1.0f;
    if (g_Report.LineScrollV > 1.0f) g_Report.LineScrollV -= 1.0f;
    f32 x = 0.0f;
    f32 y = 40.0f;
    f32 angle = 0.0f;
    // The banner swings out over the first 100 frames. At frame 50, a = 0.5 gives x 25, y 60 and
    // angle 0.15; from frame 101 on it holds at 50, 80 and 0.3.
    if (g_Report.ReportTimer > 100) {
        x = 50.0f;
        y = 80.0f;
        angle = 0.3f;
    } else if (g_Report.ReportTimer > 0) {
        const f32 a = static_cast<f32>(g_Report.ReportTimer) / 100.0f;
        x = 50.0f * a;
        y = 40.0f + 40.0f * a;
        angle = 0.3f * a;
    }
    RenderLine(x, y, -angle);
    // The second line sits at the mirrored position (-x, -y).
    RenderLine(-x, -y, static_cast<f32>(kPiDouble) - angle);
}

// `c` is the panel's vertical centre from DrawReport. The rows are coins, cancel count, lives
// bonus, the stage total (points plus bonus) and the run score. The run score already includes
// this stage, because ApplyStageResult ran when the report opened.
void DrawNumbers(i32 c) {
    DigitRow row;
    row.texture = g_Report.images.digits;
    row.sourceLeft = 0;
    row.sourceTop = 0;
    row.sourceBottom = 24;
    row.unitsX = 431;
    row.colour = kWhite;
    row.leadingColour = 0x00C8C8C8u;
    const PlayerState& player = g_PlayerState[0];
    DrawDigitRow(row, player.coins, c - 82);
    DrawDigitRow(row, player.cancelCount, c - 52);
    DrawDigitRow(row, g_Report.LivesBonus, c - 22);
    DrawDigitRow(row, player.StageScorePoints + g_Report.LivesBonus, c + 8);
    DrawDigitRow(row, player.RunScore, c + 53);
}

void DrawRankMarks(i32 c) {
    // All five slots are drawn. The shown ones all use the cell of the current count `m`, and the
    // rest use cell 0.
    const i32 m = g_Report.RankMarksShown;
    for (i32 i = 0; i < 5; ++i) {
        const i32 x = 370 + 22 * i;
        DrawSprite(g_Report.images.digits, {x, c + 90, x + 30, c + 120}, ReportRankMarkSource(i < m ? m : 0), kWhite);
    }
}

void DrawComment() {
    // The half sizes scale with `s`, so at fade 0 the face, the balloon and the comment have zero
    // width. They stay hidden on a lost report, where the fade never rises.
    const f32 s = static_cast<f32>(std::sin(static_cast<f64>(g_Report.ReportFade) * kPiDouble / 2.0));
    const i32 hf = static_cast<i32>(64.0f * s);
    const i32 hc = static_cast<i32>(50.0f * s);
    const bool faceLeft = g_Report.CommentImage == 0;
    const i32 faceX = faceLeft ? 200 : 440;
    const i32 balloonX = g_Report.CommentBalloonX;
    const Rect faceSource = ReportCommentFaceSource(g_Report.CommentFace);
    Texture* face = g_Report.images.face;
    // The shadow goes first, 4 pixels right and down, and the face is drawn over it.
    DrawSprite(face, {faceX - hf + 4, 340, faceX + hf + 4, 468}, faceSource, kShadow);
    DrawSprite(face, {faceX - hf, 336, faceX + hf, 464}, faceSource, kWhite);
    // For a face on the left, the balloon's source is flipped top to bottom (top 255, bottom 1)
    // before the quarter-turn rotation.
    const Rect balloonSource = faceLeft ? Rect{128, 255, 255, 1} : Rect{128, 1, 255, 255};
    const i32 quarter = -DegreeToAngle(90);
    if (Texture* window = g_Report.images.window) {
        window->TextureDrawRotated({balloonX - hf + 4, 276, balloonX + hf + 4, 532}, 0.0f, balloonSource, quarter,
                                   kShadow, 1);
        window->TextureDrawRotated({balloonX - hf, 272, balloonX + hf, 528}, 0.0f, balloonSource, quarter, kWhite, 1);
    }
    // The 240-pixel comment cell sits at a fixed x of 250 for the left layout; otherwise it is
    // centred on the balloon's x.
    const i32 left = faceLeft ? 250 : balloonX - 120;
    DrawSprite(g_Report.images.comment, {left, 400 - hc, left + 240, 400 + hc},
               ReportCommentCellSource(g_Report.CommentCell), kWhite);
}

void DrawTitle() {
    const i32 t = g_Report.ReportTimer;
    if (t >= 145) return;
    // The title shows until frame 145. Below frame 50 it shrinks from half size 315 x 125 to 125 x
    // 50; at t = 25 the half size is 220 x 87. It holds at 250 x 100 until frame 120. After that
    // it widens and flattens: at t = 144 the half width is 197 and the half height is 2.
    const Rect source = g_Report.StageCleared ? Rect{0, 300, 249, 399} : Rect{250, 300, 499, 399};
    Rect box{195, 190, 445, 290};
    if (t < 50) {
        const f32 a = static_cast<f32>(t) * 0.02f;
        const i32 hw = static_cast<i32>(315.0f - 190.0f * a);
        const i32 hh = static_cast<i32>(125.0f - 75.0f * a);
        box = {320 - hw, 240 - hh, 320 + hw, 240 + hh};
    } else if (t >= 120) {
        const i32 hw = 3 * t - 235;
        const i32 hh = 2 * (145 - t);
        box = {320 - hw, 240 - hh, 320 + hw, 240 + hh};
    }
    DrawSprite(g_Report.images.report, box, source, kWhite);
}

// The rules of every stage index the registry gave; the defaults elsewhere.
struct StageReportTable {
    // Entries are null until registered. The table holds the caller's pointers, so the rules must
    // outlive their registration.
    std::array<const StageReportRules*, kStageCount> rules{};
};
StageReportTable g_stageReports;
const StageReportRules kDefaultReportRules{};

}  // namespace

void RegisterStageReport(i32 stageIndex, const StageReportRules* rules) {
    // Out-of-range indexes are ignored; a null `rules` makes the stage fall back to the defaults.
    if (stageIndex < 0 || stageIndex >= kStageCount) return;
    g_stageReports.rules[static_cast<std::size_t>(stageIndex)] = rules;
}

const StageReportRules& StageReportRulesOf(i32 stageIndex) {
    if (stageIndex < 0 || stageIndex >= kStageCount) return kDefaultReportRules;
    const StageReportRules* rules = g_stageReports.rules[static_cast<std::size_t>(stageIndex)];
    return rules ? *rules : kDefaultReportRules;
}

void ResetStageReports() { g_stageReports = StageReportTable{}; }

Rect ReportCommentFaceSource(i32 face) {
    // Faces lie in a grid of four columns of 128-pixel cells. Face 13 is column 1, row 3: {128,
    // 384, 255, 511}.
    return {128 * (face % 4), 128 * (face / 4), 128 * (face % 4) + 127, 128 * (face / 4) + 127};
}

Rect ReportCommentCellSource(i32 cell) {
    // Comment cells lie in two columns of 240 x 100. Cell 5 is column 1, row 2: {240, 200, 479,
    // 299}.
    return {240 * (cell % 2), 100 * (cell / 2), 240 * (cell % 2) + 239, 100 * (cell / 2) + 99};
}

// Rank marks lie in one row, 30 pixels wide each; cell 0 is the one drawn for marks not yet shown.
Rect ReportRankMarkSource(i32 rank) { return {30 * rank, 465, 30 * rank + 29, 494}; }

ReportComment ChooseReportComment(ReportCommentRule rule, i32 runScore, i32 stagePoints, i32 stageRank) {
    // The parity is taken of the 64-bit sum so that a large score cannot
    // overflow, and the cell is kept within the ten cells of the images.
    const i64 sum = static_cast<i64>(runScore) + static_cast<i64>(stagePoints);
    // v is the parity of the sum plus 2 x (5 - rank). Rank 5 gives 0 or 1, and rank 1 gives 8 or
    // 9. The clamps cover ranks outside 1..5 (rank 0 gives 10 or 11, which becomes 9) and a
    // negative odd sum, whose remainder is -1.
    i32 v = static_cast<i32>(sum % 2) + 2 * (5 - stageRank);
    if (v < 0) v = 0;
    if (v > 9) v = 9;
    ReportComment c;
    switch (rule) {
        case ReportCommentRule::kClear02Closing:
            c.image = 1;
            c.face = 13;
            c.cell = 1;
            c.balloonX = 370;
            break;
        case ReportCommentRule::kClear02ByRank:
            c.image = 1;
            // v 1 maps to cell 0, so both parities at rank 5 share a cell; the face runs from 12
            // down to 8 as v grows.
            c.cell = v == 1 ? 0 : v;
            c.face = 12 - v / 2;
            c.balloonX = 270;
            break;
        case ReportCommentRule::kClear01ByRank:
        default:
            c.image = 0;
            // The face runs 0..4, two comment cells to a face.
            c.cell = v;
            c.face = v / 2;
            c.balloonX = 370;
            break;
    }
    return c;
}

const char* ReportPictureName(const StageReportRules& rules, const StoryFlagArray& flags) {
    // The first rule, in order, whose flag index is in range and set wins; with none, the stage's
    // own picture is used.
    for (const ReportPictureRule& rule : rules.pictures) {
        if (rule.storyFlag >= 0 && rule.storyFlag < kStoryFlagCount &&
            flags[static_cast<std::size_t>(rule.storyFlag)]) {
            return rule.picture;
        }
    }
    return rules.picture;
}

void SelectReportPicture() {
    const StageReportRules& rules = StageReportRulesOf(g_GameState.StageIndex);
    // Chosen by the same function as PrefetchReportImages, so the picture loaded is the one
    // prefetched.
    g_Report.images.picture = CreateSurface("vsk2.dat", ReportPictureName(rules, g_GameState.StoryFlags), 1, nullptr);
}

void ApplyStageResult() {
    PlayerState& player = g_PlayerState[0];
    // Done once per report start: the run score grows by the lives bonus plus the stage points.
    g_Report.LivesBonus = player.lives * kLivesBonusPerLife;
    player.RunScore += g_Report.LivesBonus + player.StageScorePoints;
    const i32 s = g_Report.LivesBonus + player.StageScorePoints;
    // Scores are never negative; one that is would not beat a stored best.
    u32& best = g_RankingTable.bestStageScore[ClampedDifficulty()][ClampedStage()];
    // The `s > 0` test keeps a negative total from converting to a huge unsigned best.
    if (s > 0 && static_cast<u32>(s) > best) {
        best = static_cast<u32>(s);
        g_Report.NewBestStageScore = 1;
    }
    // Only normal play writes the record, so a playback or a demonstration leaves the record it
    // plays unchanged; a negative total or rank is stored as 0.
    if (g_GameState.GameMode == kGameModeNormal) {
        const i32 stage = ClampedStage();
        g_PlayRecord.stageScore[stage] = static_cast<u32>(s < 0 ? 0 : s);
        g_PlayRecord.stageRank[stage] = static_cast<u32>(g_GameState.StageRank < 0 ? 0 : g_GameState.StageRank);
    }
}

void PrefetchReportImages() {
    // The same lives test as InitializeReport, so the picture and the line image prefetched match
    // the ones loaded.
    const bool cleared = g_PlayerState[0].lives > 0;
    // The comment is chosen by the scores at the report's start: both.
    PrefetchArchiveEntry("vsk3.dat", "clear01");
    PrefetchArchiveEntry("vsk3.dat", "clear02");
    PrefetchArchiveEntry("vsk1.dat", "face_report");
    const StageReportRules& rules = StageReportRulesOf(g_GameState.StageIndex);
    PrefetchArchiveEntry("vsk2.dat", cleared ? ReportPictureName(rules, g_GameState.StoryFlags) : "report00");
    for (const char* name : {"report", "title3", "window"}) PrefetchArchiveEntry("vsk1.dat", name);
    PrefetchArchiveEntry("vsk1.dat", cleared ? "reportline" : "gameoverline");
}

void InitializeReport() {
    g_Report.ReportState = kReportOpening;
    g_Report.ReportTimer = 0;
    g_Report.ReportLeave = 0;
    g_Report.NewBestStageScore = 0;
    g_Report.RankMarksShown = 0;
    const PlayerState& player = g_PlayerState[0];
    const StageReportRules& rules = StageReportRulesOf(g_GameState.StageIndex);
    const ReportComment comment =
        ChooseReportComment(rules.comment, player.RunScore, player.StageScorePoints, g_GameState.StageRank);
    g_Report.CommentImage = comment.image;
    g_Report.CommentFace = comment.face;
    g_Report.CommentCell = comment.cell;
    g_Report.CommentBalloonX = comment.balloonX;
    g_Report.images.comment = CreateTexture("vsk3.dat", g_Report.CommentImage == 0 ? "clear01" : "clear02", 1, nullptr);
    g_Report.images.face = CreateTexture("vsk1.dat", "face_report", 1, nullptr);
    // Every slot is cleared so that Pressed stays false until UpdateKeyStates reports a new press.
    for (i32& k : g_Report.ReportKeys) k = 0;
    g_Report.ReportSlide = 30;
    g_Report.ReportFade = 0.0f;
    if (player.lives > 0) {
        g_Report.StageCleared = 1;
        SelectReportPicture();
        // The next stage's pictures decode while the report shows.
        if (g_GameState.StageIndex < kPlayableStages - 1) PrefetchStage(g_GameState.StageIndex + 1);
    } else {
        g_Report.StageCleared = 0;
        g_Report.images.picture = CreateSurface("vsk2.dat", "report00", 1, nullptr);
    }
    g_Report.images.report = CreateTexture("vsk1.dat", "report", 1, nullptr);
    g_Report.images.digits = CreateTexture("vsk1.dat", "title3", 1, nullptr);
    g_Report.images.window = CreateTexture("vsk1.dat", "window", 1, nullptr);
    g_Report.images.line = CreateTexture("vsk1.dat", g_Report.StageCleared ? "reportline" : "gameoverline", 1, nullptr);
    if (Model* plane = CreateModelPlane(300.0f, 200.0f, 2, 2, 1.0f, nullptr)) {
        plane->ModelSetTexture(0, g_Report.images.line, -1, -1);
        plane->ModelSetLightingMode(0x100, -1);
        plane->ModelRebuildMeshShader(-1);
        g_Report.images.plane = plane;
    }
    // This comes after the comment was chosen, so the comment sees the run score without this
    // stage's points.
    ApplyStageResult();
    StartTransition(kTransitionOpen);
    if (g_Report.StageCleared) {
        RequestMusic(rules.clearedMusic);
    } else {
        RequestMusic(1005);
    }
    // Cleared here so that the scene's set-up runs once for the request that LeaveReport and other
    // scenes set.
    SceneInitRequest = 0;
}

void StepReport() {
    switch (g_Report.ReportState) {
        case kReportOpening:
            // Opening waits for the open transition. A lost report goes to its own state, which
            // runs no TickShown, so no rank marks and no fade.
            if (TransitionRunning()) break;
            if (g_PlayerState[0].lives > 0) {
                g_Report.ReportState = kReportShown;
                PlaySoundEffect(kSoundPage);
                TickShown();
            } else {
                g_Report.ReportState = kReportLostShown;
            }
            break;
        case kReportShown:
            // Close switches to leaving, so the check two lines on skips TickShown in the closing
            // frame. Frame 300's sound comes just as the fade begins.
            if (g_Report.ReportTimer > kReportClearedFrames || Pressed(kKeyZ) || Pressed(kKeyX)) Close();
            if (g_Report.ReportTimer == 300) PlaySoundEffect(kSoundDecide1);
            if (g_Report.ReportState == kReportShown) TickShown();
            break;
        case kReportLostShown:
            if (g_Report.ReportTimer > kReportLostFrames || Pressed(kKeyZ) || Pressed(kKeyX)) Close();
            break;
        case kReportLeaving:
            // ReportLeave is the flag the `leaving` step reads, set once the close transition
            // ends.
            if (!TransitionRunning()) g_Report.ReportLeave = 1;
            break;
        default: break;
    }
}

void ReportFrame() {
    static constexpr SceneFrameSteps kSteps{
        .enter = InitializeReport,
        .order = SceneFrameOrder::kKeysThenDraw,
        .draw = DrawReport,
        .takeKeys = [](const u8 bits[2]) { UpdateKeyStates(bits, g_Report.ReportKeys); },
        .step =
            [] {
                StepReport();
                // The timer rises after the step, so StepReport sees 0 in the first frame.
                ++g_Report.ReportTimer;
            },
        .leaving = [] { return g_Report.ReportLeave != 0; },
        .leave = LeaveReport,
    };
    RunSceneSteps(kSteps);
}

void DrawReport() {
    if (!BeginScene()) {
        Present();
        return;
    }
    ClearScreen(0xFFAA9955u);
    if (g_Report.images.picture) g_Report.images.picture->SurfaceBlit(0, 0, 0, 0, 640, 480);
    DrawBanner();
    // c = 190 - slide²/2 eases the panel in. Slide 30 gives -260, above the screen; slide 10 gives
    // 140; slide 0 gives 190.
    const i32 c = 190 - g_Report.ReportSlide * g_Report.ReportSlide / 2;
    DrawSprite(g_Report.images.report, {120, c - 150, 520, c + 150}, {0, 0, 399, 299}, kWhite);
    DrawNumbers(c);
    DrawRankMarks(c);
    DrawComment();
    DrawTitle();
    DrawTransition();
    DrawSidePanels();
    EndScene();
    Present();
}

i32 ChooseReportNextScene() {
    const GameState& gs = g_GameState;
    // Only these two start kinds carry on into the next stage or the ending; every other run goes
    // to the result screen, or to the browser in a playback.
    const bool fullRun = gs.StartKind == kStartFullRun || gs.StartKind == kStartMenuRun;
    // The demonstration never leads into the result screen (and its name
    // entry and replay save): it returns to the title.
    if (gs.GameMode == kGameModeDemo) return kSceneTitle;
    if (fullRun && g_Report.StageCleared) {
        if (gs.StageIndex < kPlayableStages - 1) {
            const i32 next = gs.StageIndex + 1;
            // A playback goes on only into a stage the replay holds.
            if (gs.GameMode == kGameModeReplay && (next < 0 || !g_PlayRecord.played[next])) {
                return kSceneReplayBrowser;
            }
            g_GameState.StageIndex = next;
            return kScenePlay;
        }
        // Clearing the last stage leads to the ending only in normal play; a playback then falls
        // through to the browser.
        if (gs.GameMode == kGameModeNormal) {
            g_Ending.EndingRequest = kEndingAfterRun;
            return kSceneEnding;
        }
    }
    return gs.GameMode == kGameModeReplay ? kSceneReplayBrowser : kSceneResult;
}

void LeaveReport() {
    ReleaseImage(g_Report.images.picture);
    ReleaseImage(g_Report.images.report);
    ReleaseImage(g_Report.images.digits);
    ReleaseImage(g_Report.images.window);
    ReleaseImage(g_Report.images.face);
    ReleaseImage(g_Report.images.comment);
    ReleaseImage(g_Report.images.line);
    ReleaseImage(g_Report.images.plane);
    // Set before the next scene is chosen, since the choice may change StageIndex but not the
    // scene just left.
    PreviousScene = CurrentScene;
    i32 next = ChooseReportNextScene();
    // Roads into scenes this build does not have: the ending goes on to the
    // result, the others to the title.
    if (!SceneFrame(next)) next = next == kSceneEnding ? kSceneResult : kSceneTitle;
    if (!SceneFrame(next)) next = kSceneTitle;
    CurrentScene = next;
    SceneInitRequest = 1;
}
