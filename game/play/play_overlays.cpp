/*
 * Drives the play overlays: the pause menu, the continue prompt, the mission timer, the stage
 * banner, the gauges and the HUD. It also works out the stage rank. Each overlay is built as a
 * fresh list of OverlayQuad by a Collect function, and DrawOverlayQuads then draws the list with
 * the stage texture for each image. Both prompts step through the same states: 0 slides in while
 * slideTimer counts down from kPromptSlideFrames, 10 reads keys, and 90 slides out until the timer
 * passes -kPromptSlideFrames. SlideOffset turns that timer into a screen offset. All of this reads
 * and writes the shared g_GameState and player 0's state.
 */
#include "game/play/play_overlays.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angle.h"
#include "engine/core/application.h"
#include "engine/core/pi_fractions.h"
#include "engine/core/radians.h"
#include "game/play/effects.h"
#include "game/play/enemy_runtime.h"
#include "game/play/player.h"
#include "game/play/records.h"
#include "game/play/shots.h"
#include "game/play/stage_dispatch.h"
#include "game/play/stage_textures.h"
#include "game/play/target_markers.h"
#include "game/shell/game_math.h"
#include "game/shell/input.h"
#include "game/shell/play_state.h"
#include "game/shell/sound_effects.h"
#include "game/shell/sound_names.h"
#include "game/shell/transition.h"

PauseMenu g_PauseMenu;
ContinuePrompt g_ContinuePrompt;

namespace {

// Shorthands for the shared state; only player index 0 is ever used here.
GameState& G() { return g_GameState; }
PlayerState& P() { return g_PlayerState[0]; }
MissionTimerBlock& Mission() { return g_GameState.MissionTimer; }

Rect Box(i32 left, i32 top, i32 right, i32 bottom) { return Rect{left, top, right, bottom}; }
// Half-sizes around a centre: Centred(100, 50, 10, 5) gives {90, 45, 110, 55}.
Rect Centred(i32 x, i32 y, i32 halfWidth, i32 halfHeight) {
    return Rect{x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

void Add(std::vector<OverlayQuad>& quads, OverlayImage image, const Rect& destination, const Rect& source,
         u32 colour = kOverlayWhite) {
    quads.push_back({image, destination, source, colour, false, 0});
}

void AddRotated(std::vector<OverlayQuad>& quads, OverlayImage image, const Rect& destination, const Rect& source,
                i32 angle) {
    quads.push_back({image, destination, source, kOverlayWhite, true, angle});
}

// Decimal digit k (0 = units) of a non-negative number.
i32 Digit(i64 n, i32 k) {
    // Digit(4072, 1) divides once to get 407 and returns 7; Digit(4072, 5) returns 0.
    if (n < 0) n = -n;
    for (i32 i = 0; i < k; ++i) n /= 10;
    return static_cast<i32>(n % 10);
}

// Digits of n; 1 for anything below 10.
i32 DigitCount(i64 n) {
    // DigitCount(0) is 1, and DigitCount(4072) is 4.
    if (n < 0) n = -n;
    i32 count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

// The pulse of the boss and mission labels: 3 pixels over 100 frames.
i32 LabelPulse() { return static_cast<i32>(std::sin((G().FrameCounter % 100) * 0.01 * 2.0 * kPiDouble) * 3.0); }

// -angle of a dial turned by ratio of a full turn; 0 when there is no whole.
i32 DialAngle(i32 part, i32 whole) {
    // The check for zero avoids dividing by zero. Example: part 25 of whole 100 gives ratio 0.25,
    // a quarter turn, negated.
    if (whole == 0) return 0;
    const f32 ratio = static_cast<f32>(part) / static_cast<f32>(whole);
    return -RadianToAngle(ratio * kTwoPi);
}

Texture* OverlayTexture(OverlayImage image) {
    // Any other image gives null, and DrawOverlayQuads skips it.
    switch (image) {
        case kOverlayPicture: return g_StageTextures.picture;
        case kOverlayMissile: return g_StageTextures.missile;
        case kOverlayPause: return g_StageTextures.pause;
        case kOverlayStageTitle: return g_StageTextures.stage_title;
    }
    return nullptr;
}

void DrawCollected(void (*collect)(std::vector<OverlayQuad>&)) {
    // A new list is built for every call, so nothing carries over between frames.
    std::vector<OverlayQuad> quads;
    collect(quads);
    DrawOverlayQuads(quads);
}

// True only on the exact kKeyPressed state, not while a key is merely held.
bool Pressed(const i32* keys, KeySlot slot) { return keys[slot] == kKeyPressed; }

}  // namespace

void ResetPlayPrompts() {
    g_PauseMenu = PauseMenu{};
    g_ContinuePrompt = ContinuePrompt{};
}

// Keeps the sign of t and grows with its square: t = 10 gives 50, t = -10 gives -50, and t = 3
// gives 4 because integer division truncates.
i32 SlideOffset(i32 t) { return t * std::abs(t) / 2; }

// ---- mission timer ----

void SetMissionTimer(i32 frames, i32 bonusPoints) {
    // Alpha and slide restart from 0 so the panel slides in afresh.
    Mission().total = frames;
    Mission().remaining = frames;
    Mission().bonus = bonusPoints;
    Mission().alpha = 0;
    Mission().panelSlide = 0;
}

void FailMission() {
    // Does nothing once the timer has reached 0, so a second failure, or a failure after
    // completion, adds no effect or sound.
    if (Mission().remaining <= 0) return;
    Mission().remaining = 0;
    const f32 at[2] = {320.0f, 220.0f};
    SpawnEffect(kEffectMissionFailed, at, 0.0f, -1);
    PlaySoundEffect(kSoundError2);
    LogPrintf("MIS_CLEAR!!\n");
    ClearEnemyBulletsAndShells();
}

void CompleteMission() {
    // With m = 2, n = 40 and a bonus of 1000, the score is 800 + 80 + 1000 = 1880. remaining is
    // set to 0 last, which blocks any later FailMission or CompleteMission.
    if (Mission().remaining <= 0) return;
    const f32 at[2] = {320.0f, 220.0f};
    SpawnEffect(kEffectMissionComplete, at, 0.0f, -1);
    ++G().BonusCount;
    PlaySoundEffect(kSoundDecide12);
    const i32 n = ClearEnemyBulletsAndShells();
    const i32 m = GetScoreMultiplier(P().shotLevel);
    AddScore(400 * m + m * n + Mission().bonus);
    Mission().remaining = 0;
}

void UpdateMissionTimer() {
    MissionTimerBlock& t = Mission();
    if (t.remaining > 0) {
        // At 1 the timer fails instead of counting down, so running out of time always goes
        // through FailMission. With 3 frames the count goes 3, 2, 1 and then fails.
        if (t.remaining == 1) FailMission();
        else --t.remaining;
    }
    // The panel slides in 5 per frame, up to 240, while the timer runs and the stage is not
    // closing; otherwise it slides back 3 per frame.
    if (t.remaining != 0 && G().StageScriptPhase != kClosingPhase) {
        t.panelSlide = std::min(t.panelSlide + 5, 240);
    } else if (t.panelSlide > 0) {
        t.panelSlide -= 3;
    }
    // Alpha grows 1 per frame, up to 25, only once the panel is past 200; it fades only after the
    // timer has ended.
    if (t.remaining > 0 && t.panelSlide > 200) {
        if (t.alpha < 25) ++t.alpha;
    } else if (t.remaining <= 0) {
        if (t.alpha > 0) --t.alpha;
    }
}

// ---- stage rank ----

i32 GetStageRank() {
    const StageRules& rules = StageRulesOf(G().StageIndex);
    const i32 route = rules.rankRouteFlag;
    // A route flag index outside the story flags, such as a negative one, means the plain rank row
    // is used.
    const bool onRoute = route >= 0 && route < kStoryFlagCount && G().StoryFlags[static_cast<std::size_t>(route)];
    const StageRankRow& row = onRoute ? rules.rankOnRoute : rules.rank;
    // Points lose missCost for each miss and bossPhaseMissCost for each boss-phase miss, worked in
    // 64 bits.
    const i64 p = static_cast<i64>(G().RankPoints) - static_cast<i64>(row.missCost) * G().MissCount -
                  static_cast<i64>(row.bossPhaseMissCost) * G().BossPhaseMissCount;
    i32 rank = 1;
    // The first bound that p exceeds sets the rank: bound[0] gives 5 and bound[3] gives 2. A p at
    // or below all four bounds leaves rank 1.
    for (i32 i = 0; i < 4; ++i) {
        if (p > row.bound[i]) {
            rank = 5 - i;
            break;
        }
    }
    if (rules.logsRank) LogPrintf("rankp=%lld:rank=%d\n", static_cast<long long>(p), rank);
    return rank;
}

// ---- pause menu ----

void OpenPauseMenu() {
    g_PauseMenu.PauseActive = 1;
    g_PauseMenu.state = 0;
    g_PauseMenu.cursor = 0;
    g_PauseMenu.slideTimer = kPromptSlideFrames;
    // The game's key states are saved here so they can be put back when the menu closes.
    std::copy(std::begin(P().keys), std::end(P().keys), std::begin(g_PauseMenu.savedKeys));
    PlaySoundEffect(kSoundPage);
}

void UpdatePauseMenu() {
    u8 bits[2];
    ReadInputBits(0, bits);
    StepPauseMenu(bits);
}

void StepPauseMenu(const u8 bits[2]) {
    PauseMenu& m = g_PauseMenu;
    i32* keys = P().keys;
    // The pause menu uses UpdateKeyStatesRepeat, while the continue prompt uses UpdateKeyStates.
    UpdateKeyStatesRepeat(bits, keys);
    switch (m.state) {
        case 0:
            // Input is read only after kPromptSlideFrames frames of slide-in.
            if (--m.slideTimer <= 0) m.state = 10;
            break;
        case 10:
            if (Pressed(keys, kKeyZ)) {
                m.state = 90;
                // Cursor 0 just closes the menu. Cursors 1 (retry) and 2 (quit) also start the
                // closing transition and enter kClosingPhase.
                if (m.cursor == 1 || m.cursor == 2) {
                    G().PlayEndKind = m.cursor == 1 ? kPlayEndRetry : kPlayEndQuit;
                    StartTransition(kTransitionClose);
                    G().StageScriptPhase = kClosingPhase;
                }
                PlaySoundEffect(kSoundDecide2Menu);
            }
            if (Pressed(keys, kKeyX) || Pressed(keys, kKeyT)) {
                m.state = 90;
                PlaySoundEffect(kSoundChu1);
            }
            if (Pressed(keys, kKeyUp)) {
                // Up and down wrap around: up from 0 goes to 2, and down from 2 goes to 0.
                m.cursor = m.cursor == 0 ? 2 : m.cursor - 1;
                PlaySoundEffect(kSoundKaizanSwitch15);
            }
            if (Pressed(keys, kKeyDown)) {
                m.cursor = m.cursor >= 2 ? 0 : m.cursor + 1;
                PlaySoundEffect(kSoundKaizanSwitch15);
            }
            break;
        case 90:
            // The timer enters this state at 0 or below, so the slide-out takes at least
            // kPromptSlideFrames + 1 frames.
            if (--m.slideTimer < -kPromptSlideFrames) {
                m.PauseActive = 0;
                std::copy(std::begin(m.savedKeys), std::end(m.savedKeys), keys);
                // After the keys are restored, T is forced to held in both arrays, so a Pressed
                // check on T does not fire on the frame after closing.
                keys[kKeyT] = kKeyHeld;
                P().liveKeys[kKeyT] = kKeyHeld;
            }
            break;
        default: break;
    }
}

void CollectPauseMenuQuads(std::vector<OverlayQuad>& quads) {
    if (!g_PauseMenu.PauseActive) return;
    // A positive timer during slide-in puts the menu to the right; t = 20 gives cx = 500. A
    // negative timer during slide-out puts it to the left.
    const i32 cx = 300 + SlideOffset(g_PauseMenu.slideTimer);
    for (i32 i = 0; i < 3; ++i) {
        // Three rows 45 pixels apart, each taken from a 40-pixel band of the pause image. The row
        // under the cursor is white and the others are dim.
        Add(quads, kOverlayPause, Box(cx - 180, 80 + 45 * i, cx + 180, 120 + 45 * i), Box(0, 40 * i, 359, 40 * i + 39),
            i == g_PauseMenu.cursor ? kOverlayWhite : kOverlayDim);
    }
}

void DrawPauseMenu() { DrawCollected(CollectPauseMenuQuads); }

// ---- continue prompt ----

void OpenContinuePrompt() {
    g_ContinuePrompt.ContinuePromptActive = 1;
    g_ContinuePrompt.state = 0;
    g_ContinuePrompt.cursor = 0;
    g_ContinuePrompt.slideTimer = kPromptSlideFrames;
    PlaySoundEffect(kSoundPage);
}

void UpdateContinuePrompt() {
    u8 bits[2];
    ReadInputBits(0, bits);
    StepContinuePrompt(bits);
}

void StepContinuePrompt(const u8 bits[2]) {
    ContinuePrompt& c = g_ContinuePrompt;
    i32* keys = P().keys;
    UpdateKeyStates(bits, keys);
    switch (c.state) {
        case 0:
            if (--c.slideTimer <= 0) c.state = 10;
            break;
        case 10:
            if (Pressed(keys, kKeyZ)) {
                // Cursor 0 spends a continue, resets player 0 and sets blinkTimer to 100. Cursor 1
                // ends play as kPlayEndStageOver through the closing transition.
                if (c.cursor == 0) {
                    --G().Continues;
                    ResetPlayerState(0);
                    P().blinkTimer = 100;
                    PlaySoundEffect(kSoundDecide2Menu);
                } else {
                    StartTransition(kTransitionClose);
                    G().PlayEndKind = kPlayEndStageOver;
                    G().StageScriptPhase = kClosingPhase;
                    PlaySoundEffect(kSoundChu1);
                }
                c.state = 90;
            }
            // Left and right set the cursor directly, with no wrap.
            if (Pressed(keys, kKeyLeft)) {
                c.cursor = 0;
                PlaySoundEffect(kSoundA5_08247);
            }
            if (Pressed(keys, kKeyRight)) {
                c.cursor = 1;
                PlaySoundEffect(kSoundA5_08247);
            }
            break;
        case 90:
            // The closed prompt's fields are cleared: nothing reads them, and
            // a playback of the run, which never shows the prompt, then
            // reaches the same state.
            if (--c.slideTimer < -kPromptSlideFrames) c = ContinuePrompt{};
            break;
        default: break;
    }
}

void CollectContinuePromptQuads(std::vector<OverlayQuad>& quads) {
    if (!g_ContinuePrompt.ContinuePromptActive) return;
    const i32 cx = 320 + SlideOffset(g_ContinuePrompt.slideTimer);
    // The count is clamped to 0..9 so it picks a single 20-pixel digit cell.
    const i32 c = std::clamp(G().Continues, 0, 9);
    const bool yes = g_ContinuePrompt.cursor == 0;
    Add(quads, kOverlayPause, Box(cx - 200, 150, cx + 200, 330), Box(0, 270, 399, 449));
    Add(quads, kOverlayPause, Box(cx - 125, 180, cx + 125, 240), Box(0, 210, 249, 269));
    Add(quads, kOverlayPicture, Box(cx + 65, 186, cx + 85, 210), Box(20 * c, 300, 20 * c + 19, 324));
    Add(quads, kOverlayPause, Box(cx - 70, 255, cx - 10, 305), Box(250, 210, 309, 259),
        yes ? kOverlayWhite : kOverlayDim);
    Add(quads, kOverlayPause, Box(cx + 10, 255, cx + 70, 305), Box(310, 210, 369, 259),
        yes ? kOverlayDim : kOverlayWhite);
}

void DrawContinuePrompt() { DrawCollected(CollectContinuePromptQuads); }

// ---- stage banner ----

void CollectStageBannerQuads(std::vector<OverlayQuad>& quads) {
    const i32 t = G().StageBannerTimer;
    // A negative timer hides the banner.
    if (t < 0) return;
    i32 x = 320;
    // The banner moves in from the right over frames 0..49 and out after frame 400. t = 0 gives x
    // = 945, t = 40 gives 345, and t = 450 gives 945 again.
    if (t < 50) x = 320 + (t - 50) * (t - 50) / 4;
    else if (t > 400) x = 320 + (t - 400) * (t - 400) / 4;
    const i32 band = StageTitleBand(G().StageIndex);
    Add(quads, kOverlayStageTitle, Box(x - 200, 130, x + 200, 170), Box(0, 40 * band, 399, 40 * band + 39));
}

void AdvanceStageBanner() {
    i32& t = G().StageBannerTimer;
    if (t < 0) return;
    // The timer stops while paused and turns to -1 after frame 450.
    if (!g_PauseMenu.PauseActive) ++t;
    if (t > 450) t = -1;
}

void DrawStageBanner() {
    // The banner is drawn before the timer moves on, so each frame shows the current t.
    DrawCollected(CollectStageBannerQuads);
    AdvanceStageBanner();
}

// ---- player gauges and mission-timer panel ----

void CollectPlayerGaugeQuads(std::vector<OverlayQuad>& quads) {
    const i32 cx = G().GaugePanelSlide - 125;
    const i32 cy = 45 - G().TopPanelShift;
    Add(quads, kOverlayMissile, Centred(cx, cy, 104, 104), Box(0, 240, 259, 499));
    AddRotated(quads, kOverlayPicture, Centred(cx, cy, 40, 40), Box(400, 80, 499, 179),
               DialAngle(P().levelTimer, P().levelTimerMax));
    const i32 level = P().shotLevel;
    if (level > 1) {
        // Levels 2 and up pick a cell in a grid of 4 columns of 48 by 40 pixels. Level 7 gives c =
        // 1 and r = 1, which is the source box 308..356 by 380..419.
        const i32 c = (level - 2) % 4;
        const i32 r = (level - 2) / 4;
        const i32 h = G().LevelDigitHeight;
        Add(quads, kOverlayMissile, Box(cx + 15 - 24, cy + 20 - h, cx + 15 + 24, cy + 20 + h),
            Box(260 + 48 * c, 340 + 40 * r, 308 + 48 * c, 379 + 40 * r));
    }
    const i32 f = G().StageClearFade;
    // The clear label shows only while StageClearFade is positive, and its half-height grows with
    // the fade.
    if (f > 0) {
        const i32 w = LabelPulse();
        Add(quads, kOverlayMissile, Centred(cx, 25 - G().TopPanelShift, 65 + w, f + w), Box(260, 420, 389, 469));
    }
}

void CollectMissionTimerQuads(std::vector<OverlayQuad>& quads) {
    const MissionTimerBlock& t = Mission();
    // panelSlide 240 puts the panel at x = 525, and 0 puts it at 765.
    const i32 cx = 765 - t.panelSlide;
    const i32 cy = 45 - G().TopPanelShift;
    // Drawn mirrored: left and right edges swapped.
    Add(quads, kOverlayMissile, Box(cx + 104, cy - 104, cx - 104, cy + 104), Box(0, 240, 259, 499));
    AddRotated(quads, kOverlayPicture, Box(cx + 40, cy - 40, cx - 40, cy + 40), Box(400, 80, 499, 179),
               DialAngle(t.remaining, t.total));
    if (t.alpha > 0) {
        const i32 w = LabelPulse();
        Add(quads, kOverlayMissile, Centred(cx, 65 - G().TopPanelShift, 65 + w, t.alpha + w), Box(260, 190, 389, 239));
    }
}

void DrawPlayerGauges() { DrawCollected(CollectPlayerGaugeQuads); }
void DrawMissionTimer() { DrawCollected(CollectMissionTimerQuads); }

// ---- HUD ----

void CollectHudQuads(std::vector<OverlayQuad>& quads) {
    const PlayerState& p = P();
    const i32 frame = G().FrameCounter;
    // Missile panel and slots.
    const i32 y0 = 465 + G().BottomPanelShift;
    Add(quads, kOverlayPicture, Box(110, y0 - 20, 246, y0 + 20), Box(300, 180, 469, 219));
    // sin times -3 is truncated to -3..3, so the pulse runs from 17 to 23.
    const i32 pulse = 20 - static_cast<i32>(std::sin((frame % 100) * kPiOver50To7Places) * -3.0);
    const Rect plainIcon = Box(0, 240, 39, 299);
    const Rect chargedIcon = Box(80, 240, 119, 299);
    const Rect emptyFrame = Box(40, 240, 79, 299);
    for (i32 i = 0; i < 5; ++i) {
        i32 bx = 130 + 25 * i;
        i32 by = 479 + G().BottomPanelShift;
        const i32 k = p.missileCooldown;
        // During cooldown k, the first four slots move right by 2k and the fifth moves down by 3k;
        // k = 5 gives +10 and +15.
        if (k > 0) {
            if (i < 4) bx += 2 * k;
            else by += 3 * k;
        }
        if (i < p.missileStock) {
            // At full charge-up (30), slot 0 flashes, showing the charged icon for two frames out
            // of every four.
            if (i == 0 && p.missileChargeUp == 30) {
                Add(quads, kOverlayPicture, Box(bx - 36, by - 70, bx + 36, by),
                    frame % 4 == 0 || frame % 4 == 1 ? chargedIcon : plainIcon);
            } else if (i == 0) {
                // At charge-up 15, c is 0.5, so the half-width is 9 + pulse and the half-height is
                // truncated from 17.5 + pulse.
                const f32 c = static_cast<f32>(p.missileChargeUp) / 30.0f;
                const i32 hw = static_cast<i32>(18.0f * c + static_cast<f32>(pulse));
                const i32 hh = static_cast<i32>(35.0f * c + static_cast<f32>(pulse));
                Add(quads, kOverlayPicture, Centred(bx, by - 18, hw, hh), plainIcon);
            } else {
                Add(quads, kOverlayPicture, Centred(bx, by - 18, pulse, pulse), plainIcon);
            }
        } else {
            Add(quads, kOverlayPicture, Box(bx - 18, by - 34, bx + 18, by), emptyFrame);
            if (i == p.missileStock) {
                // The first empty slot fills by missileCharge / (5 * stock + 5). With stock 2 and
                // charge 6, q is 0.4, the fill is 14 pixels tall and the source starts at y = 276.
                const f32 q = static_cast<f32>(p.missileCharge) / static_cast<f32>(5 * p.missileStock + 5);
                Add(quads, kOverlayPicture, Box(bx - 18, by - static_cast<i32>(35.0f * q) + 1, bx + 18, by),
                    Box(80, 300 - static_cast<i32>(60.0f * q), 119, 299));
            }
        }
    }
    // Score.
    const i32 top = 2 - G().TopPanelShift;
    Add(quads, kOverlayPicture, Box(145, top, 225, top + 24), Box(120, 240, 199, 264));
    const i64 shown = static_cast<i64>(p.RunScore) + p.stagePointsShown;
    // Seven digits are drawn right to left, 16 pixels apart. The shown value adds
    // stagePointsShown, but greying uses RunScore + StageScorePoints: for 4072, the three leading
    // zeros are grey.
    const i32 scoreDigits = DigitCount(static_cast<i64>(p.RunScore) + p.StageScorePoints);
    for (i32 k = 0; k < 7; ++k) {
        const i32 x = 320 - 16 * k;
        const i32 d = Digit(shown, k);
        Add(quads, kOverlayPicture, Box(x, top, x + 20, top + 25), Box(20 * d, 300, 20 * d + 20, 324),
            k >= scoreDigits ? kOverlayGrey : kOverlayWhite);
    }
    // Cancel count.
    Add(quads, kOverlayPicture, Box(215, top + 22, 275, top + 40), Box(370, 475, 469, 499));
    // Five digits, 12 pixels apart, are drawn with the same greying of leading zeros.
    const i32 cancelDigits = DigitCount(p.cancelShown);
    for (i32 k = 0; k < 5; ++k) {
        const i32 x = 323 - 12 * k;
        const i32 d = Digit(p.cancelShown, k);
        Add(quads, kOverlayStageTitle, Box(x, top + 24, x + 14, top + 40), Box(280 + 20 * d, 470, 300 + 20 * d, 494),
            k >= cancelDigits ? kOverlayGrey : kOverlayWhite);
    }
    // Lives.
    Add(quads, kOverlayPicture, Box(390, top, 470, top + 24), Box(120, 265, 199, 289));
    // The count shows lives minus one, clamped to 0..9: 3 lives show 2.
    const i32 lives = std::clamp(p.lives - 1, 0, 9);
    Add(quads, kOverlayPicture, Box(470, top, 490, top + 24), Box(20 * lives, 300, 20 * lives + 20, 324));
    // The demonstration label blinks every 10 frames.
    if (G().GameMode == 20 && (frame / 10) % 2 == 0) {
        Add(quads, kOverlayStageTitle, Box(290, 440, 510, 480), Box(180, 310, 399, 349));
    }
}

void DrawHud() {
    // Part HP gauges are drawn before the HUD quads. For each enemy, the roots stop at the first
    // slot outside the part pool.
    for (i32 e = 0; e < static_cast<i32>(g_EnemyList.size()); ++e) {
        for (i32 r = 0; r < kPartLinks; ++r) {
            const i32 part = g_EnemyList[e].rootParts[r];
            if (part < 0 || part >= kEnemyPartPoolSize) break;
            DrawPartHpGauge(e, &g_EnemyPartPool[part], &g_EnemyList[e].x, &g_EnemyList[e].rotation);
        }
    }
    DrawCollected(CollectHudQuads);
}

void DrawOverlayQuads(const std::vector<OverlayQuad>& quads) {
    for (const OverlayQuad& q : quads) {
        Texture* t = OverlayTexture(q.image);
        if (!t) continue;
        // Rotated quads pass their angle to TextureDrawRotated, and the rest use TextureDraw.
        if (q.rotated) t->TextureDrawRotated(q.destination, 0.0f, q.source, q.angle, q.colour, 1);
        else t->TextureDraw(q.destination, 0.0f, q.source, q.colour, 1);
    }
}
