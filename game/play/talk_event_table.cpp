// Every talk event of the game, each with its own lines. The events are
// written as records (Event below); the table they are built into at compile
// time keeps every event's lines in one pool and counts each event's place in
// it, so a line added to or taken from an event moves nothing by hand. The
// story flags an event sets are named in game/shell/story_flags.h.
#include <array>
#include <cstddef>

#include "game/play/talk_events.h"
#include "game/shell/story_flags.h"

namespace {

// The speech image of the talk before stays (the enemy runtime's events).
constexpr i8 kKeepSpeech = -1;
// Marks an EventHead with no story flag, the same -1 that the header gives for storyFlag and
// bonusStoryFlag; flag and bonusFlag both default to it, so an event that names neither sets no
// flag when it starts.
constexpr i8 kNoFlag = -1;

// An event's fields besides its entry point, id and lines.
struct EventHead {
    // Copied unchanged into TalkEventData::priority when the table is built; the events here use
    // values from 3 to 10, and nothing in this file compares priorities.
    i8 priority;
    // Has no default member initializer, so an event that leaves .speech out of its designated
    // initializer gets 0, a real image index, not kKeepSpeech; keeping the previous talk's image
    // must be written out as .speech = kKeepSpeech, as events 10 and 11 do. Copied into
    // speechSheet.
    i8 speech;               // the speech image, or kKeepSpeech
    // Copied into storyFlag; the value has to fit an i8. C++ designated initializers must follow
    // declaration order, so reordering these five fields would break every EventHead in the table
    // that names more than one of them.
    i8 flag = kNoFlag;       // the story flag its start sets
    // Copied into bonusStoryFlag; of the events written below, only 386 names one, and it is
    // written after .flag because of the declaration order rule.
    i8 bonusFlag = kNoFlag;  // set as well when BonusCount >= kTalkBonusFlagCount
    // Copied into closingDuration; this is the duration of the appended closing line, which is not
    // stored in the line pool. Most events keep the default of 100; 105 and 496 use 200, 554 and
    // 555 use 250, and 131 and 133 use 400.
    i16 closing = 100;       // frames of the closing line
};

// One event as written: its lines are
// {face left, right}, {text cell left, right}, {balloon left, right}, {bright left, right}, duration.
template <std::size_t N>
struct EventScript {
    // Which Start entry point looks this event up; together with id it names the event.
    TalkEntry entry;
    // An id is meaningful only together with entry; BuildTalkTable copies ids as written and does
    // not check whether an (entry, id) pair appears twice.
    i16 id;
    EventHead head;
    // Because N is part of the type, each event is its own EventScript<N> type, and BuildTalkTable
    // can read every event's line count from its template argument at compile time.
    std::array<TalkLineData, N> lines;
};

// N is deduced from the length of the braced list of lines passed as the last argument, since that
// list binds to a reference to an array of N TalkLineData. Each inner brace aggregate-initializes
// one TalkLineData in field order: face, speechCell, balloon, bright, duration.
template <std::size_t N>
constexpr EventScript<N> Event(TalkEntry entry, i16 id, EventHead head, const TalkLineData (&lines)[N]) {
    static_assert(N > 0 && N <= 255, "an event has 1 to 255 lines");
    // lines starts value-initialized, and the script is then filled element by element, because a
    // built-in array reference cannot be used directly to initialize a std::array member.
    EventScript<N> event{entry, id, head, {}};
    // Copies in order, so the i-th braced line of the event becomes lines[i] and later pool index
    // firstLine + i.
    for (std::size_t i = 0; i < N; ++i) event.lines[i] = lines[i];
    return event;
}

// Both sizes are template arguments, so the whole table is two fixed-size arrays whose size is
// known at compile time, with no heap storage, and the result can be a constexpr object.
template <std::size_t EventCount, std::size_t LineCount>
struct TalkTable {
    // One record per script, in argument order; the order is not sorted by entry or id.
    std::array<TalkEventData, EventCount> events;
    // The shared pool: each event's lines are a contiguous run [firstLine, firstLine + lineCount),
    // and runs follow one another with no gaps.
    std::array<TalkLineData, LineCount> lines;
};

// The events in the order written, their lines one after another in the pool.
template <std::size_t... N>
constexpr auto BuildTalkTable(const EventScript<N>&... scripts) {
    // Fold over the pack sums every script's line count. For example, the first two events below,
    // 10 with 3 lines and 11 with 1 line, already add up to 4.
    constexpr std::size_t kLineCount = (N + ...);
    static_assert(kLineCount <= 0xFFFF, "the line pool is indexed by 16 bits");
    // The braces value-initialize both arrays before any element is assigned, so every member has
    // a defined value during constant evaluation.
    TalkTable<sizeof...(N), kLineCount> table{};
    // Index of the next free slot in table.events, advanced once per script.
    std::size_t event = 0;
    // Index of the next free slot in the pool; when add begins a script, this value is exactly
    // that script's firstLine.
    std::size_t line = 0;
    // A generic lambda because each script has a different EventScript<N> type. It captures by
    // reference so that event and line carry over from one script to the next during the comma
    // fold below.
    const auto add = [&](const auto& script) {
        table.events[event++] = {.entry = script.entry,
                                 .id = script.id,
                                 .priority = script.head.priority,
                                 .speechSheet = script.head.speech,
                                 .storyFlag = script.head.flag,
                                 .bonusStoryFlag = script.head.bonusFlag,
                                 .closingDuration = script.head.closing,
                                 .firstLine = static_cast<u16>(line),
                                 .lineCount = static_cast<u8>(script.lines.size())};
        // Appends this script's lines and advances line by their count, so the next script's
        // firstLine begins right after them. For example, after 101's four lines are copied, line
        // moves from 4 to 8.
        for (const TalkLineData& l : script.lines) table.lines[line++] = l;
    };
    (add(scripts), ...);
    // kTable is declared constexpr, so this whole construction runs at compile time; a failed
    // static_assert, or an out-of-range write during the fold, stops the build instead of
    // producing a bad table.
    return table;
}

// The events of the main entry point first (the enemy runtime's 10 and 11,
// the first stage's 1xx, the second's 2xx), then those of the third, fourth
// and last stages' entry points.
constexpr auto kTable = BuildTalkTable(
    // clang-format off
    // The enemy runtime's, in any stage (11 sets a flag of the first stage).
    Event(kTalkEntryMain, 10, {.priority = 10, .speech = kKeepSpeech}, {
        {{-1, 8}, {0, 0}, {-1, 1}, {1, 1}, 200},
        {{0, 8}, {0, 0}, {2, 1}, {1, 0}, 200},
        {{0, 9}, {0, 1}, {2, 3}, {0, 1}, 200},
    }),
    Event(kTalkEntryMain, 11, {.priority = 3, .speech = kKeepSpeech, .flag = kStoryTalk11PartDowned}, {
        {{-1, 12}, {-1, 2}, {-1, 3}, {0, 1}, 300},
    }),
    // The first stage's (stage index 0).
    Event(kTalkEntryMain, 101, {.priority = 5, .speech = 0}, {
        {{-1, 24}, {0, 0}, {-1, 1}, {0, 1}, 150},
        {{1, 24}, {1, 0}, {1, 1}, {1, 0}, 150},
        {{1, 24}, {1, 2}, {1, 1}, {0, 1}, 150},
        {{4, 24}, {3, 2}, {3, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 102, {.priority = 6, .speech = 0, .flag = kStoryFirstMidBossDownedInItsTalk}, {
        {{-1, 28}, {-1, 5}, {-1, 3}, {0, 1}, 100},
    }),
    Event(kTalkEntryMain, 103, {.priority = 6, .speech = 0, .flag = kStoryFirstMidBossDowned}, {
        {{-1, 25}, {-1, 8}, {-1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 104, {.priority = 5, .speech = 0, .flag = kStoryFirstMidBossGotAway}, {
        {{-1, 24}, {-1, 6}, {-1, 1}, {0, 1}, 150},
        {{4, -1}, {7, -1}, {3, -1}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 105, {.priority = 5, .speech = 2, .flag = kStoryBonusWaveThirtyKills, .closing = 200}, {
        {{-1, 13}, {-1, 0}, {-1, 3}, {0, 1}, 150},
        {{5, 13}, {1, 0}, {3, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 106, {.priority = 5, .speech = 2, .flag = kStoryBonusWaveThirtyKills}, {
        {{-1, 14}, {-1, 5}, {-1, 3}, {0, 1}, 300},
        {{-1, 8}, {-1, 6}, {-1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 108, {.priority = 6, .speech = 2, .flag = kStorySecondMidBossDownedInAWave}, {
        {{-1, 12}, {-1, 9}, {-1, 3}, {0, 1}, 150},
        {{21, 12}, {8, 9}, {1, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 110, {.priority = 10, .speech = 1}, {
        {{-1, 8}, {0, 0}, {-1, 3}, {1, 1}, 100},
        {{-1, 9}, {0, 1}, {-1, 1}, {1, 1}, 150},
        {{4, 9}, {2, 1}, {3, 1}, {1, 0}, 150},
        {{4, 9}, {2, 3}, {3, 1}, {0, 1}, 150},
        {{1, 9}, {4, 3}, {1, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 111, {.priority = 10, .speech = 1}, {
        {{-1, 9}, {0, 5}, {-1, 1}, {1, 1}, 150},
        {{1, 9}, {4, 5}, {1, 1}, {1, 0}, 150},
        {{1, 9}, {4, 6}, {1, 1}, {0, 1}, 150},
        {{1, 9}, {4, 7}, {1, 3}, {0, 1}, 150},
        {{22, 9}, {8, 7}, {3, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 112, {.priority = 10, .speech = 3, .flag = kStoryBossAfterSecondMidBoss}, {
        {{-1, 19}, {0, 5}, {-1, 1}, {1, 1}, 150},
        {{1, 19}, {6, 5}, {1, 1}, {1, 0}, 150},
        {{1, 18}, {6, 7}, {1, 3}, {0, 1}, 150},
        {{4, 18}, {8, 7}, {3, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 120, {.priority = 3, .speech = 5, .flag = kStoryBossEscortDowned}, {
        {{-1, 12}, {-1, 8}, {-1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 122, {.priority = 8, .speech = 4}, {
        {{-1, 16}, {-1, 0}, {-1, 1}, {0, 1}, 150},
        {{-1, 18}, {-1, 1}, {-1, 3}, {0, 1}, 200},
        {{4, 18}, {2, 1}, {1, 3}, {1, 0}, 200},
    }),
    Event(kTalkEntryMain, 123, {.priority = 9, .speech = 4}, {
        {{-1, 17}, {-1, 3}, {-1, 3}, {0, 1}, 150},
        {{-1, 16}, {-1, 4}, {-1, 1}, {0, 1}, 300},
    }),
    Event(kTalkEntryMain, 124, {.priority = 4, .speech = 6}, {
        {{-1, 12}, {-1, 0}, {-1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 131, {.priority = 10, .speech = 3, .flag = kStoryBossDestroyed, .closing = 400}, {
        {{-1, 17}, {-1, 0}, {-1, 3}, {0, 1}, 150},
        {{1, 17}, {2, 0}, {1, 3}, {1, 0}, 200},
    }),
    Event(kTalkEntryMain, 132, {.priority = 10, .speech = 4, .flag = kStoryBossGotAway}, {
        {{-1, 9}, {-1, 5}, {-1, 3}, {0, 1}, 150},
        {{-1, 18}, {-1, 6}, {-1, 3}, {0, 1}, 150},
        {{4, -1}, {7, -1}, {3, -1}, {1, 0}, 200},
    }),
    Event(kTalkEntryMain, 133, {.priority = 10, .speech = 4, .flag = kStoryBossDownedFleeing, .closing = 400}, {
        {{-1, 18}, {-1, 8}, {-1, 3}, {0, 1}, 150},
        {{4, 18}, {9, 8}, {3, 3}, {1, 0}, 200},
    }),
    Event(kTalkEntryMain, 134, {.priority = 10, .speech = 3, .flag = kStoryBossDestroyedAfterEscorts}, {
        {{-1, 17}, {-1, 0}, {-1, 3}, {0, 1}, 150},
        {{-1, 12}, {-1, 1}, {-1, 3}, {0, 1}, 150},
        {{1, 12}, {2, 1}, {1, 3}, {1, 0}, 400},
        {{-1, 8}, {-1, 3}, {-1, 1}, {0, 1}, 300},
        {{3, -1}, {4, -1}, {1, -1}, {1, 0}, 200},
    }),
    // The second stage's (stage index 1).
    Event(kTalkEntryMain, 201, {.priority = 5, .speech = 4, .flag = kStoryLateSectionTalkShown}, {
        {{2, -1}, {0, 0}, {1, -1}, {1, 0}, 200},
        {{2, 19}, {0, 1}, {1, 1}, {0, 1}, 200},
        {{0, 19}, {2, 1}, {1, 1}, {1, 0}, 200},
    }),
    Event(kTalkEntryMain, 202, {.priority = 9, .speech = 0}, {
        {{-1, 12}, {0, 0}, {-1, 1}, {0, 1}, 200},
        {{1, 12}, {1, 0}, {1, 1}, {1, 0}, 150},
        {{1, 8}, {1, 2}, {1, 1}, {0, 1}, 200},
        {{1, 10}, {1, 3}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 203, {.priority = 5, .speech = 0, .flag = kStoryCarrierMidBossCrossed}, {
        {{-1, 8}, {-1, 7}, {-1, 1}, {0, 1}, 200},
    }),
    Event(kTalkEntryMain, 204, {.priority = 5, .speech = 0, .flag = kStoryCarrierMidBossFell}, {
        {{-1, 14}, {-1, 4}, {-1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 205, {.priority = 5, .speech = 0, .flag = kStoryCarrierMidBossDestroyed}, {
        {{-1, 14}, {-1, 5}, {-1, 3}, {0, 1}, 150},
        {{4, -1}, {6, -1}, {3, -1}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 206, {.priority = 3, .speech = 4}, {
        {{-1, 10}, {-1, 5}, {-1, 1}, {0, 1}, 150},
        {{5, 10}, {6, 5}, {3, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 208, {.priority = 3, .speech = 4, .flag = kStoryCrossingWaveMissed}, {
        {{-1, 11}, {-1, 8}, {-1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 210, {.priority = 5, .speech = 1}, {
        {{-1, 21}, {-1, 0}, {-1, 3}, {0, 1}, 150},
        {{1, 21}, {1, 0}, {3, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 211, {.priority = 5, .speech = 1, .flag = kStorySecondStageMidBossDowned}, {
        {{-1, 24}, {-1, 2}, {-1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 212, {.priority = 5, .speech = 1, .flag = kStorySecondStageMidBossDownedInItsTalk}, {
        {{-1, 25}, {-1, 3}, {-1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 213, {.priority = 5, .speech = 1, .flag = kStorySecondStageMidBossGotAway}, {
        {{-1, 21}, {-1, 4}, {-1, 3}, {0, 1}, 150},
        {{6, 21}, {5, 4}, {1, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 215, {.priority = 5, .speech = 1}, {
        {{-1, 19}, {-1, 8}, {-1, 1}, {0, 1}, 150},
        {{2, 19}, {9, 8}, {1, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 216, {.priority = 3, .speech = 5}, {
        {{-1, 25}, {-1, 0}, {-1, 1}, {0, 1}, 150},
        {{1, 25}, {1, 0}, {3, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 220, {.priority = 9, .speech = 2}, {
        {{3, -1}, {4, 0}, {1, -1}, {1, 0}, 150},
        {{3, 18}, {4, 5}, {1, 3}, {0, 1}, 150},
        {{15, 18}, {6, 5}, {1, 3}, {1, 0}, 150},
        {{15, 19}, {6, 7}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 221, {.priority = 6, .speech = 2}, {
        {{3, -1}, {0, 0}, {1, -1}, {1, 0}, 150},
        {{3, 18}, {0, 1}, {1, 3}, {0, 1}, 150},
        {{7, 18}, {2, 1}, {1, 3}, {1, 0}, 150},
        {{2, 18}, {3, 1}, {2, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 222, {.priority = 5, .speech = 6, .flag = kStoryBossGunTalkShown}, {
        {{-1, 18}, {-1, 0}, {-1, 3}, {0, 1}, 200},
        {{5, 18}, {1, 0}, {3, 3}, {1, 0}, 150},
        {{5, 30}, {1, 2}, {3, 3}, {0, 1}, 150},
        {{1, 30}, {3, 2}, {1, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 223, {.priority = 5, .speech = 6, .flag = kStoryBossArmRebuilt}, {
        {{-1, 28}, {-1, 4}, {-1, 1}, {0, 1}, 150},
        {{-1, 30}, {-1, 5}, {-1, 3}, {0, 1}, 150},
        {{4, 30}, {6, 5}, {3, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 224, {.priority = 10, .speech = 7, .flag = kStoryBossArmTalkAsked}, {
        {{-1, 31}, {-1, 4}, {-1, 3}, {0, 1}, 250},
        {{-1, -1}, {-1, -1}, {-1, -1}, {0, 0}, 150},
        {{7, -1}, {5, -1}, {1, -1}, {1, 0}, 150},
        {{7, 17}, {5, 6}, {1, 1}, {0, 1}, 150},
        {{7, 19}, {5, 7}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 225, {.priority = 10, .speech = 7, .flag = kStoryBossSankAway}, {
        {{-1, 31}, {-1, 0}, {-1, 3}, {0, 1}, 200},
        {{-1, -1}, {-1, -1}, {-1, -1}, {0, 0}, 300},
        {{5, -1}, {1, -1}, {1, -1}, {1, 0}, 150},
        {{5, 19}, {1, 2}, {1, 1}, {0, 1}, 150},
        {{0, 19}, {3, 2}, {1, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntryMain, 226, {.priority = 10, .speech = 8, .flag = kStoryBossDestroyedInFinalForm}, {
        {{-1, 29}, {-1, 0}, {-1, 1}, {0, 1}, 100},
        {{-1, 31}, {-1, 1}, {-1, 3}, {0, 1}, 150},
        {{-1, -1}, {-1, -1}, {-1, -1}, {0, 0}, 100},
        {{7, -1}, {5, -1}, {1, -1}, {1, 0}, 150},
        {{7, 17}, {5, 6}, {1, 1}, {0, 1}, 150},
        {{7, 18}, {5, 8}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 227, {.priority = 3, .speech = 3, .flag = kStoryBossFinalFormTalkShown}, {
        {{1, -1}, {4, -1}, {1, -1}, {1, 0}, 150},
        {{1, 30}, {4, 5}, {1, 3}, {0, 1}, 150},
        {{1, 29}, {4, 6}, {1, 1}, {0, 1}, 150},
        {{1, 30}, {4, 7}, {1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntryMain, 228, {.priority = 5, .speech = 3, .flag = kStoryBossFirstPhaseTalkShown}, {
        {{-1, 28}, {-1, 2}, {-1, 1}, {0, 1}, 150},
        {{1, 28}, {8, 2}, {1, 1}, {1, 0}, 100},
        {{1, 28}, {9, 2}, {1, 1}, {1, 0}, 150},
        {{1, 30}, {9, 1}, {1, 1}, {0, 1}, 150},
        {{1, 28}, {9, 3}, {1, 3}, {0, 1}, 150},
    }),
    // The third stage's (stage index 2).
    Event(kTalkEntry300, 301, {.priority = 3, .speech = 0}, {
        {{-1, 12}, {-1, 5}, {-1, 3}, {0, 1}, 100},
        {{4, 12}, {6, 5}, {3, 3}, {1, 0}, 150},
        {{4, 12}, {6, 7}, {3, 3}, {0, 1}, 100},
        {{1, -1}, {8, -1}, {3, -1}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 302, {.priority = 5, .speech = 0}, {
        {{-1, 8}, {-1, 0}, {-1, 1}, {0, 1}, 150},
        {{0, 8}, {1, 0}, {1, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 303, {.priority = 3, .speech = 1}, {
        {{1, -1}, {0, -1}, {2, -1}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 304, {.priority = 5, .speech = 0, .flag = kStoryThirdStageFirstBossFew}, {
        {{-1, 8}, {-1, 2}, {-1, 1}, {0, 1}, 100},
        {{0, 8}, {3, 2}, {1, 1}, {1, 0}, 100},
        {{0, 8}, {3, 4}, {1, 1}, {0, 1}, 100},
    }),
    Event(kTalkEntry300, 305, {.priority = 5, .speech = 1}, {
        {{5, -1}, {1, 0}, {3, -1}, {1, 0}, 100},
        {{5, 16}, {1, 2}, {3, 1}, {0, 1}, 150},
        {{5, 20}, {1, 3}, {3, 3}, {0, 1}, 100},
    }),
    Event(kTalkEntry300, 306, {.priority = 5, .speech = 1}, {
        {{4, -1}, {5, 0}, {3, -1}, {1, 0}, 150},
        {{4, 21}, {5, 6}, {3, 1}, {0, 1}, 200},
        {{4, 20}, {5, 7}, {3, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 307, {.priority = 5, .speech = 2}, {
        {{-1, 9}, {-1, 0}, {-1, 1}, {0, 1}, 100},
        {{7, 9}, {1, 0}, {1, 1}, {1, 0}, 100},
        {{7, 8}, {1, 2}, {1, 1}, {0, 1}, 100},
    }),
    Event(kTalkEntry300, 308, {.priority = 5, .speech = 3}, {
        {{1, -1}, {0, -1}, {3, -1}, {1, 0}, 150},
        {{1, 22}, {0, 1}, {3, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 310, {.priority = 5, .speech = 2}, {
        {{-1, 34}, {-1, 6}, {-1, 3}, {0, 1}, 150},
        {{3, 34}, {7, 6}, {1, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 311, {.priority = 5, .speech = 2, .flag = kStoryThirdStageGunshipDowned}, {
        {{-1, 35}, {-1, 9}, {-1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 312, {.priority = 5, .speech = 2, .flag = kStoryThirdStageGunshipLeft}, {
        {{-1, 36}, {-1, 8}, {-1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 315, {.priority = 5, .speech = 3, .flag = kStoryThirdStageBossUntouchedTalk}, {
        {{-1, 17}, {-1, 2}, {-1, 1}, {0, 1}, 150},
        {{4, 17}, {3, 2}, {1, 1}, {1, 0}, 150},
        {{4, 20}, {3, 4}, {1, 1}, {0, 1}, 150},
        {{4, 20}, {3, 5}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 317, {.priority = 3, .speech = 3, .flag = kStoryThirdStageBossMissesTalk}, {
        {{-1, 20}, {-1, 8}, {-1, 1}, {0, 1}, 150},
        {{4, 20}, {9, 8}, {3, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 318, {.priority = 5, .speech = 4}, {
        {{-1, 20}, {-1, 3}, {-1, 1}, {0, 1}, 150},
        {{4, 20}, {4, 3}, {3, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 320, {.priority = 3, .speech = 0}, {
        {{-1, 15}, {-1, 9}, {-1, 3}, {0, 1}, 100},
    }),
    Event(kTalkEntry300, 321, {.priority = 3, .speech = 0}, {
        {{-1, 10}, {-1, 9}, {-1, 3}, {0, 1}, 100},
    }),
    Event(kTalkEntry300, 322, {.priority = 3, .speech = 0}, {
        {{-1, 11}, {-1, 9}, {-1, 3}, {0, 1}, 100},
    }),
    Event(kTalkEntry300, 323, {.priority = 3, .speech = 6}, {
        {{-1, 13}, {-1, 0}, {-1, 3}, {0, 1}, 100},
        {{5, 13}, {2, 0}, {1, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 324, {.priority = 3, .speech = 6}, {
        {{-1, 14}, {-1, 1}, {-1, 3}, {0, 1}, 100},
        {{7, 14}, {3, 1}, {2, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 331, {.priority = 10, .speech = 7, .flag = kStoryThirdStageCraftSankAway}, {
        {{-1, 23}, {-1, 5}, {-1, 1}, {0, 1}, 250},
        {{-1, 19}, {-1, 6}, {-1, 1}, {0, 1}, 200},
        {{1, -1}, {7, -1}, {1, -1}, {1, 0}, 150},
        {{-1, -1}, {-1, -1}, {-1, -1}, {0, 0}, 100},
        {{-1, 8}, {-1, 8}, {-1, 1}, {0, 1}, 150},
        {{0, 8}, {9, 8}, {1, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 380, {.priority = 5, .speech = 4}, {
        {{4, -1}, {0, -1}, {1, -1}, {1, 0}, 150},
        {{4, 31}, {0, 1}, {1, 2}, {0, 1}, 150},
        {{4, 26}, {0, 2}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 381, {.priority = 9, .speech = 4}, {
        {{-1, 30}, {-1, 5}, {-1, 3}, {0, 1}, 100},
        {{-1, 12}, {-1, 6}, {-1, 3}, {0, 1}, 100},
        {{-1, 29}, {-1, 7}, {-1, 3}, {0, 1}, 100},
        {{-1, 14}, {-1, 8}, {-1, 3}, {0, 1}, 100},
        {{-1, -1}, {-1, -1}, {-1, -1}, {0, 0}, 250},
        {{-1, 26}, {-1, 9}, {-1, 2}, {0, 1}, 100},
    }),
    Event(kTalkEntry300, 382, {.priority = 5, .speech = 5}, {
        {{-1, 27}, {-1, 0}, {-1, 1}, {0, 1}, 150},
        {{4, -1}, {1, -1}, {3, -1}, {1, 0}, 100},
    }),
    Event(kTalkEntry300, 383, {.priority = 5, .speech = 5}, {
        {{-1, 14}, {-1, 2}, {-1, 3}, {0, 1}, 100},
        {{-1, 13}, {-1, 3}, {-1, 3}, {0, 1}, 100},
        {{5, 13}, {4, 3}, {1, 3}, {1, 0}, 100},
    }),
    Event(kTalkEntry300, 384, {.priority = 5, .speech = 5}, {
        {{4, -1}, {5, -1}, {3, -1}, {1, 0}, 200},
        {{4, 31}, {5, 6}, {3, 1}, {0, 1}, 150},
        {{4, 28}, {5, 7}, {3, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 385, {.priority = 3, .speech = 5, .flag = kStoryThirdStageFortressUntouched}, {
        {{1, -1}, {8, -1}, {3, -1}, {1, 0}, 150},
        {{1, 30}, {8, 9}, {3, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 386, {.priority = 10, .speech = 8, .flag = kStoryThirdStageFortressDomesDown,
                               .bonusFlag = kStoryThirdStageFortressDomesBonus}, {
        {{1, -1}, {0, -1}, {1, -1}, {1, 0}, 150},
        {{1, 26}, {0, 1}, {1, 1}, {0, 1}, 150},
        {{1, 24}, {0, 2}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 387, {.priority = 10, .speech = 8, .flag = kStoryThirdStageFortressPushedOff}, {
        {{-1, 25}, {-1, 4}, {-1, 3}, {0, 1}, 150},
        {{5, 25}, {5, 4}, {3, 3}, {1, 0}, 150},
        {{-1, -1}, {-1, -1}, {-1, -1}, {0, 0}, 400},
        {{-1, 9}, {-1, 6}, {-1, 1}, {0, 1}, 150},
        {{7, 9}, {7, 6}, {1, 1}, {1, 0}, 150},
        {{7, 8}, {7, 8}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 388, {.priority = 10, .speech = 8, .flag = kStoryThirdStageFortressDestroyed}, {
        {{-1, 26}, {-1, 3}, {-1, 1}, {0, 1}, 150},
        {{-1, 24}, {-1, 1}, {-1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry300, 389, {.priority = 10, .speech = 7}, {
        {{-1, 9}, {-1, 3}, {-1, 1}, {0, 1}, 150},
        {{7, 9}, {4, 3}, {1, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 390, {.priority = 10, .speech = 7}, {
        {{-1, 8}, {-1, 8}, {-1, 1}, {0, 1}, 150},
        {{0, 8}, {9, 8}, {1, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 395, {.priority = 5, .speech = 6}, {
        {{2, -1}, {5, -1}, {2, -1}, {1, 0}, 120},
        {{5, -1}, {6, -1}, {3, -1}, {1, 0}, 100},
    }),
    Event(kTalkEntry300, 396, {.priority = 5, .speech = 6}, {
        {{41, -1}, {7, -1}, {1, -1}, {1, 0}, 150},
    }),
    Event(kTalkEntry300, 397, {.priority = 5, .speech = 6}, {
        {{5, -1}, {8, -1}, {1, -1}, {1, 0}, 150},
    }),
    // The fourth stage's (stage index 3).
    Event(kTalkEntry500, 510, {.priority = 5, .speech = 1}, {
        {{-1, 12}, {-1, 0}, {-1, 1}, {0, 1}, 150},
        {{-1, 12}, {-1, 1}, {-1, 1}, {0, 1}, 100},
        {{18, 12}, {2, 1}, {1, 1}, {1, 0}, 100},
        {{18, 13}, {2, 6}, {1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntry500, 511, {.priority = 5, .speech = 1}, {
        {{-1, 28}, {-1, 3}, {-1, 1}, {0, 1}, 150},
        {{18, 28}, {4, 3}, {1, 1}, {1, 0}, 100},
        {{18, 28}, {8, 3}, {1, 1}, {1, 0}, 150},
        {{18, 29}, {8, 5}, {1, 1}, {0, 1}, 150},
        {{18, 30}, {8, 9}, {1, 3}, {0, 1}, 100},
    }),
    Event(kTalkEntry500, 530, {.priority = 5, .speech = 2}, {
        {{5, -1}, {0, -1}, {1, -1}, {1, 0}, 150},
    }),
    Event(kTalkEntry500, 531, {.priority = 5, .speech = 2}, {
        {{-1, 9}, {-1, 1}, {-1, 1}, {0, 1}, 150},
        {{-1, 9}, {-1, 2}, {-1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry500, 533, {.priority = 5, .speech = 2}, {
        {{-1, 11}, {-1, 4}, {-1, 1}, {0, 1}, 150},
        {{4, -1}, {5, -1}, {3, -1}, {1, 0}, 150},
    }),
    Event(kTalkEntry500, 535, {.priority = 5, .speech = 2}, {
        {{7, -1}, {7, -1}, {1, -1}, {1, 0}, 150},
        {{7, 9}, {7, 8}, {1, 1}, {0, 1}, 150},
        {{7, 8}, {7, 9}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry500, 536, {.priority = 5, .speech = 3}, {
        {{4, -1}, {0, -1}, {3, -1}, {1, 0}, 150},
        {{1, -1}, {1, -1}, {1, -1}, {1, 0}, 150},
        {{1, 10}, {1, 2}, {1, 1}, {0, 1}, 150},
        {{1, 9}, {1, 7}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry500, 537, {.priority = 5, .speech = 3, .flag = kStoryFourthSecondFightCentreDowned}, {
        {{-1, 8}, {-1, 3}, {-1, 1}, {0, 1}, 150},
        {{-1, 9}, {-1, 4}, {-1, 2}, {0, 1}, 150},
    }),
    Event(kTalkEntry500, 538, {.priority = 5, .speech = 3, .flag = kStoryFourthThirdFightCentreDowned}, {
        {{-1, 9}, {-1, 6}, {-1, 1}, {0, 1}, 150},
        {{-1, 11}, {-1, 5}, {-1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry500, 539, {.priority = 5, .speech = 3}, {
        {{1, -1}, {8, -1}, {1, -1}, {1, 0}, 150},
        {{1, 8}, {8, 9}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry500, 540, {.priority = 5, .speech = 1}, {
        {{1, -1}, {7, -1}, {3, -1}, {1, 0}, 150},
    }),
    Event(kTalkEntry500, 541, {.priority = 5, .speech = 4, .flag = kStoryFourthMidBossOutlasted}, {
        {{-1, 8}, {-1, 8}, {-1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry500, 551, {.priority = 5, .speech = 0}, {
        {{-1, 21}, {-1, 3}, {-1, 1}, {0, 1}, 150},
        {{1, 21}, {7, 3}, {1, 1}, {1, 0}, 150},
        {{1, 21}, {7, 8}, {1, 1}, {0, 1}, 150},
        {{1, 20}, {7, 9}, {1, 1}, {0, 1}, 150},
        {{1, 20}, {7, 6}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry500, 552, {.priority = 5, .speech = 4}, {
        {{-1, 21}, {-1, 0}, {-1, 1}, {0, 1}, 150},
        {{19, 21}, {1, 0}, {3, 1}, {1, 0}, 150},
        {{19, 23}, {1, 2}, {3, 3}, {0, 1}, 150},
        {{19, 21}, {1, 3}, {3, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry500, 554, {.priority = 10, .speech = 5, .closing = 250}, {
        {{-1, 21}, {-1, 4}, {-1, 1}, {0, 1}, 150},
        {{7, 21}, {1, 4}, {1, 1}, {1, 1}, 150},
        {{7, 21}, {1, 2}, {1, 1}, {1, 1}, 150},
        {{7, 20}, {1, 5}, {1, 1}, {1, 1}, 150},
    }),
    Event(kTalkEntry500, 555, {.priority = 10, .speech = 5, .flag = kStoryFourthBossSankAway, .closing = 250}, {
        {{-1, 21}, {-1, 0}, {-1, 1}, {0, 1}, 150},
        {{7, 21}, {1, 0}, {1, 1}, {1, 1}, 150},
        {{7, 21}, {1, 2}, {1, 1}, {1, 1}, 150},
        {{7, 22}, {1, 3}, {1, 1}, {1, 1}, 150},
    }),
    // The last stage's (stage index 4).
    Event(kTalkEntry400, 401, {.priority = 5, .speech = 7}, {
        {{-1, 33}, {-1, 0}, {-1, 3}, {0, 1}, 150},
        {{4, 33}, {1, 0}, {3, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntry400, 405, {.priority = 5, .speech = 0}, {
        {{-1, 44}, {-1, 8}, {-1, 3}, {0, 1}, 150},
        {{46, 44}, {9, 8}, {3, 3}, {1, 0}, 150},
    }),
    Event(kTalkEntry400, 406, {.priority = 5, .speech = 2}, {
        {{-1, 45}, {-1, 6}, {-1, 1}, {0, 1}, 150},
        {{7, -1}, {7, -1}, {1, -1}, {1, 0}, 150},
    }),
    Event(kTalkEntry400, 410, {.priority = 5, .speech = 0}, {
        {{5, -1}, {0, -1}, {3, -1}, {1, 0}, 100},
        {{5, 31}, {0, 1}, {3, 1}, {0, 1}, 150},
        {{5, 25}, {0, 2}, {3, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry400, 412, {.priority = 5, .speech = 1}, {
        {{-1, 31}, {-1, 7}, {-1, 1}, {0, 1}, 150},
        {{-1, 27}, {-1, 8}, {-1, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntry400, 413, {.priority = 5, .speech = 3}, {
        {{1, -1}, {0, -1}, {1, -1}, {1, 0}, 150},
        {{1, 25}, {0, 1}, {1, 1}, {0, 1}, 100},
        {{1, 30}, {0, 2}, {1, 1}, {0, 1}, 150},
        {{18, 30}, {3, 2}, {3, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntry400, 414, {.priority = 10, .speech = 0, .flag = kStoryCastleMidBossFellAway}, {
        {{-1, 30}, {-1, 5}, {-1, 1}, {0, 1}, 150},
        {{32, 30}, {6, 5}, {1, 1}, {1, 0}, 150},
        {{32, 30}, {6, 7}, {1, 1}, {0, 1}, 150},
        {{32, 24}, {6, 8}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry400, 418, {.priority = 10, .speech = 0}, {
        {{7, -1}, {3, -1}, {1, -1}, {1, 0}, 150},
        {{7, 30}, {3, 5}, {1, 1}, {0, 1}, 150},
    }),
    Event(kTalkEntry400, 420, {.priority = 5, .speech = 1}, {
        {{3, -1}, {0, -1}, {1, -1}, {1, 0}, 200},
        {{2, -1}, {1, -1}, {1, -1}, {1, 0}, 250},
    }),
    Event(kTalkEntry400, 424, {.priority = 5, .speech = 3, .flag = kStoryFourthFriendCame}, {
        {{-1, 22}, {-1, 4}, {-1, 1}, {0, 1}, 150},
        {{4, 22}, {5, 4}, {3, 1}, {1, 0}, 150},
        {{4, 21}, {5, 6}, {3, 1}, {0, 1}, 150},
        {{4, 20}, {5, 7}, {3, 1}, {0, 1}, 180},
        {{4, 23}, {5, 8}, {3, 1}, {0, 1}, 120},
    }),
    Event(kTalkEntry400, 490, {.priority = 10, .speech = 6}, {
        {{-1, 36}, {-1, 0}, {-1, 1}, {0, 1}, 150},
        {{4, 36}, {1, 0}, {3, 1}, {1, 0}, 150},
        {{4, 36}, {1, 2}, {3, 1}, {0, 1}, 150},
        {{4, 38}, {1, 3}, {3, 1}, {0, 1}, 150},
        {{18, 38}, {4, 3}, {3, 1}, {1, 0}, 150},
        {{18, 39}, {4, 6}, {3, 1}, {0, 1}, 150},
        {{18, 39}, {4, 7}, {3, 1}, {0, 1}, 150},
        {{18, 36}, {4, 9}, {3, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntry400, 491, {.priority = 10, .speech = 7}, {
        {{-1, 38}, {-1, 6}, {-1, 1}, {0, 1}, 150},
        {{4, 38}, {7, 6}, {3, 1}, {1, 0}, 150},
        {{4, 42}, {7, 8}, {3, 1}, {0, 1}, 150},
        {{4, 37}, {7, 9}, {3, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntry400, 492, {.priority = 10, .speech = 8}, {
        {{-1, 36}, {-1, 6}, {-1, 1}, {0, 1}, 150},
        {{4, 36}, {7, 6}, {3, 1}, {1, 0}, 150},
        {{34, 36}, {8, 6}, {2, 1}, {1, 0}, 150},
    }),
    Event(kTalkEntry400, 493, {.priority = 10, .speech = 7}, {
        {{-1, -1}, {-1, -1}, {-1, -1}, {0, 0}, 300},
        {{5, -1}, {2, -1}, {1, -1}, {1, 0}, 300},
        {{5, 38}, {2, 3}, {1, 1}, {0, 1}, 150},
        {{4, 38}, {4, 3}, {3, 1}, {1, 0}, 150},
        {{4, 37}, {4, 5}, {3, 3}, {0, 1}, 150},
    }),
    Event(kTalkEntry400, 494, {.priority = 10, .speech = 5, .flag = kStoryLastBossLimbsDestroyed}, {
        {{-1, -1}, {-1, -1}, {-1, -1}, {0, 0}, 100},
        {{-1, 39}, {-1, 0}, {-1, 1}, {0, 1}, 150},
        {{-1, 39}, {-1, 1}, {-1, 1}, {0, 1}, 150},
        {{32, 39}, {2, 1}, {1, 1}, {1, 0}, 150},
        {{35, 39}, {3, 1}, {1, 1}, {1, 0}, 150},
        {{35, 39}, {9, 1}, {1, 1}, {1, 0}, 150},
        {{35, 42}, {9, 4}, {1, 1}, {0, 1}, 200},
        {{35, -1}, {9, -1}, {1, -1}, {0, 0}, 250},
    }),
    Event(kTalkEntry400, 495, {.priority = 10, .speech = 5, .flag = kStoryLastBossCoreDestroyed}, {
        {{-1, -1}, {-1, -1}, {-1, -1}, {0, 0}, 200},
        {{-1, 41}, {-1, 5}, {-1, 1}, {0, 1}, 150},
        {{-1, 41}, {-1, 6}, {-1, 1}, {0, 1}, 150},
        {{32, 41}, {2, 6}, {1, 1}, {1, 0}, 150},
        {{32, 39}, {2, 7}, {1, 1}, {0, 1}, 150},
        {{32, 39}, {2, 8}, {1, 1}, {0, 1}, 75},
        {{32, -1}, {2, -1}, {1, -1}, {0, 0}, 300},
    }),
    Event(kTalkEntry400, 496, {.priority = 10, .speech = 4, .closing = 200}, {
        {{-1, 36}, {-1, 0}, {-1, 1}, {0, 1}, 150},
        {{7, 36}, {1, 0}, {1, 1}, {1, 0}, 150},
        {{7, 41}, {1, 2}, {1, 1}, {0, 1}, 150},
        {{7, 41}, {1, 3}, {1, 1}, {0, 1}, 150},
        {{7, 42}, {1, 4}, {1, 1}, {0, 1}, 150},
        {{32, 42}, {5, 4}, {1, 1}, {1, 0}, 150},
        {{32, 39}, {5, 6}, {1, 1}, {0, 1}, 150},
        {{32, 39}, {5, 7}, {1, 1}, {0, 1}, 150},
        {{32, -1}, {5, -1}, {1, -1}, {0, 0}, 300},
    })
    // clang-format on
);

}  // namespace

// kTable has static storage in the anonymous namespace, so the returned span stays valid for the
// whole run. Its records are in the order written below: the main entry point's events, then those
// for kTalkEntry300, kTalkEntry500 and kTalkEntry400.
std::span<const TalkEventData> TalkEventTable() { return kTable.events; }
// The pool that every event's firstLine indexes into; it holds only the scripted lines, so an
// event's closing line is never found here.
std::span<const TalkLineData> TalkLineTable() { return kTable.lines; }
