/*
 * Checks how replays are recorded, saved, listed and loaded. A run is kept in a PlayRecord per
 * stage (seed, starting lives and extends, score, rank and a stream of 16-bit input words);
 * MakeReplayHeader joins it with run info into a 716-byte header, and a saved file is that header,
 * the streams in stage order, then a code page 932 text summary. ScanReplayFiles fills the globals
 * g_ReplayList and g_ReplayPathList in name order and returns one message per refused file;
 * LoadReplay takes an index into those lists, so a scan must come first. Readers refuse fields
 * beyond what the game writes and clamp values that index tables.
 */
#include "game/shell/replay.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Converts UTF-8 to code page 932 with the C library, independently of the
// shell's own table.
std::string ToCp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));  // NOLINT(performance-no-int-to-ptr): iconv's failure
    std::string in = utf8;
    // Room for twice the input plus some slack; a code page 932 character takes at most two bytes,
    // so the output cannot outgrow the buffer.
    std::string out(in.size() * 2 + 16, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &src, &inLeft, &dst, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    // outLeft is the unused tail, so this trims the buffer to the bytes iconv wrote.
    out.resize(out.size() - outLeft);
    return out;
}

std::vector<u8> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::vector<u8>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian u32; the top byte is widened before its shift so the result stays unsigned.
u32 U32At(const std::vector<u8>& b, std::size_t offset) {
    return b[offset] | (b[offset + 1] << 8) | (b[offset + 2] << 16) | (static_cast<u32>(b[offset + 3]) << 24);
}

// A fixed broken-down time; the weekday is set by hand because formatting reads tm_wday instead of
// working it out, as the AscTime test shows.
std::tm KnownTime() {
    std::tm t{};
    t.tm_year = 2008 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_wday = 3;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    return t;
}

// A run that cleared stage indexes 0 and 1 on NORMAL.
struct KnownRun {
    PlayRecord record;
    ReplayRunInfo run;

    KnownRun() {
        // The arguments are stage, seed, lives, extends and extend points at the stage start; the
        // header test reads back seed 1234, 3 lives, 0 extends and 7 points for stage index 0.
        RecordStageStart(record, 0, 1234, 3, 0, 7);
        for (u16 w : {0x0001, 0x0010, 0x0811}) AppendInputWord(record, 0, w);
        record.stageScore[0] = 12345;
        record.stageRank[0] = 3;
        RecordStageStart(record, 1, 9999, 2, 1, 40);
        for (u16 w : {0xFFFF, 0x0000}) AppendInputWord(record, 1, w);
        record.stageScore[1] = 4000;
        record.stageRank[1] = 0;
        run.Difficulty = 1;
        run.StartKind = 0;
        // The result score is the sum of the stage scores, 12345 + 4000 = 16345.
        run.score = ComputeResultScore(record);
        run.name = {40, 11, 12, 83, 70};  // "Abc !"
        run.storyFlags[0] = 1;
        // Flags 0 and 99 are the first and last of the hundred, so both ends of the flag bytes are
        // checked.
        run.storyFlags[99] = 1;
    }
};

// The name passes through ToCp932 wherever a test needs the bytes a save writes.
const std::string kAppNameUtf8 = "\u3000Tolvarin -Pellistra-  1.0\u3000";

class ReplayFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Summaries print the time from this source, so saved text is the same on every run.
        SetReplayTimeSource([] { return KnownTime(); });
        // The lists are globals shared by all tests; clearing them keeps one test's scan out of
        // the next.
        g_ReplayList.clear();
        g_ReplayPathList.clear();
    }
    // An empty function hands the time source back to its default.
    void TearDown() override { SetReplayTimeSource({}); }
    // ReplayFileName already includes the replay folder.
    fs::path Replay(int n) const { return dir.path() / ReplayFileName(n); }
    // A minimal valid replay file with a marker in its score.
    void PlaceReplay(const std::string& name, u32 score) const {
        ReplayHeader h;
        h.score = score;
        // The scan accepts a header alone, and the score marks which file landed where in the
        // list.
        WriteAll(dir.path() / "replay" / name, EncodeReplayHeader(h));
    }
    testing_support::TempDir dir;
};

}  // namespace

TEST(ReplayNames, ThreeDigitsWithLeadingZeros) {
    const std::pair<int, const char*> cases[] = {
        {0, "replay/vosket000.rpl"},  {7, "replay/vosket007.rpl"},   {10, "replay/vosket010.rpl"},
        {99, "replay/vosket099.rpl"}, {100, "replay/vosket100.rpl"}, {998, "replay/vosket998.rpl"},
    };
    // Numbers are padded to three digits under the replay folder: 7 becomes 007.
    for (const auto& [n, name] : cases) EXPECT_EQ(ReplayFileName(n), name) << n;
}

TEST(PlayRecordTest, ResetKeepsRanksAndInputPastTheEndIsNoInput) {
    KnownRun k;
    // Stage index 0 recorded three words; word 3, a negative word index and stage 20, past the
    // last slot, all read as no input, 0.
    EXPECT_EQ(PlayRecordInputWord(k.record, 0, 2), 0x0811);
    EXPECT_EQ(PlayRecordInputWord(k.record, 0, 3), 0);
    EXPECT_EQ(PlayRecordInputWord(k.record, 0, -1), 0);
    EXPECT_EQ(PlayRecordInputWord(k.record, 20, 0), 0);
    EXPECT_EQ(ComputeResultScore(k.record), 16345u);

    // ResetPlayRecord clears played flags, seeds and streams but keeps stage ranks;
    // ClearStageRanks clears those separately.
    ResetPlayRecord(k.record);
    EXPECT_EQ(k.record.played[0], 0);
    EXPECT_EQ(k.record.seed[1], 0u);
    EXPECT_TRUE(k.record.input[0].empty());
    EXPECT_EQ(k.record.stageRank[0], 3u);
    ClearStageRanks(k.record);
    EXPECT_EQ(k.record.stageRank[0], 0u);
}

// A stage's record keeps no words past the most a replay may count for it,
// so that every replay the game saves can be read again.
TEST(PlayRecordTest, AStageRecordsNoMoreWordsThanAReplayMayHold) {
    PlayRecord record;
    RecordStageStart(record, 2, 1, 3, 0, 0);
    // Appends five words past the cap. The last kept word equals word kMaxStageInputWords - 1, so
    // the extra words are dropped rather than overwriting earlier ones.
    for (u32 i = 0; i < kMaxStageInputWords + 5; ++i) AppendInputWord(record, 2, static_cast<u16>(i & 0x7FF));
    ASSERT_EQ(record.input[2].size(), kMaxStageInputWords);
    EXPECT_EQ(PlayRecordInputWord(record, 2, kMaxStageInputWords - 1), (kMaxStageInputWords - 1) & 0x7FF);
    // The header counts the words the record kept, so the count stays within what a reader
    // accepts.
    EXPECT_EQ(MakeReplayHeader(record, ReplayRunInfo{}).inputCount[2], kMaxStageInputWords);
}

TEST(ReplayHeaderTest, FieldsAtTheirOffsets) {
    KnownRun k;
    const std::vector<u8> b = EncodeReplayHeader(MakeReplayHeader(k.record, k.run));
    // Layout: first word 7091, five name words from 0x004, StartKind, Difficulty and score, 20
    // played bytes from 0x024, then seven arrays of 20 words, each 0x50 long (input counts from
    // 0x038, stage scores, ranks, lives, extends, extend points, seeds from 0x218), then 100 flag
    // bytes from 0x268 to 0x2CC, which is 716.
    ASSERT_EQ(b.size(), 716u);
    EXPECT_EQ(U32At(b, 0x000), 7091u);
    EXPECT_EQ(U32At(b, 0x004), 40u);
    EXPECT_EQ(U32At(b, 0x014), 70u);
    EXPECT_EQ(U32At(b, 0x018), 0u);      // StartKind
    EXPECT_EQ(U32At(b, 0x01C), 1u);      // Difficulty
    EXPECT_EQ(U32At(b, 0x020), 16345u);  // score
    EXPECT_EQ(b[0x024], 1);              // played[0]
    EXPECT_EQ(b[0x025], 1);
    EXPECT_EQ(b[0x026], 0);
    EXPECT_EQ(U32At(b, 0x038), 3u);  // inputCount[0]
    EXPECT_EQ(U32At(b, 0x03C), 2u);
    // Unplayed stages have zero counts.
    for (int s = 2; s < 20; ++s) EXPECT_EQ(U32At(b, 0x038 + 4 * s), 0u) << s;
    EXPECT_EQ(U32At(b, 0x088), 12345u);  // stageScore[0]
    EXPECT_EQ(U32At(b, 0x08C), 4000u);
    EXPECT_EQ(U32At(b, 0x0D8), 3u);  // stageRank[0]
    EXPECT_EQ(U32At(b, 0x128), 3u);  // livesAtStart[0]
    EXPECT_EQ(U32At(b, 0x12C), 2u);
    EXPECT_EQ(U32At(b, 0x17C), 1u);  // extendsAtStart[1]
    EXPECT_EQ(U32At(b, 0x1C8), 7u);  // extendPointsAtStart[0]
    EXPECT_EQ(U32At(b, 0x1CC), 40u);
    EXPECT_EQ(U32At(b, 0x218), 1234u);  // seed[0]
    EXPECT_EQ(U32At(b, 0x21C), 9999u);
    EXPECT_EQ(b[0x268], 1);  // storyFlags[0]
    EXPECT_EQ(b[0x2CB], 1);  // storyFlags[99]
    EXPECT_EQ(b[0x2CA], 0);
}

TEST_F(ReplayFolder, SavedFileIsHeaderStreamsAndSummary) {
    KnownRun k;
    const std::string appName = ToCp932(kAppNameUtf8);
    // The app name is passed already in code page 932 and appears in the summary byte for byte.
    const SaveReplayResult saved = SaveReplay(k.record, k.run, appName, dir.str());
    ASSERT_TRUE(saved.status) << saved.status.message;
    // Number 0 is the first free one in an empty folder.
    EXPECT_EQ(saved.number, 0);
    const std::vector<u8> b = ReadAll(Replay(0));
    ASSERT_GT(b.size(), 726u);

    const std::vector<u8> streams(b.begin() + 716, b.begin() + 726);
    // The streams follow the 716-byte header as little-endian words in stage order: 0x0001, 0x0010
    // and 0x0811 for stage index 0, then 0xFFFF and 0x0000 for index 1, 10 bytes in all, so the
    // text begins at 726.
    EXPECT_EQ(streams, (std::vector<u8>{0x01, 0x00, 0x10, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0x00, 0x00}));

    const std::string hyphens(75, '-');
    // A line for every stage of the list; the run scored in the first two.
    std::string unplayed;
    // Stage numbers in the text are index + 1. Stage 1 has rank 3, so three filled marks of five;
    // stage 2 has rank 0, so none; stages 3 through kPlayableStages show 0 points.
    for (i32 stage = 3; stage <= kPlayableStages; ++stage) {
        unplayed += "\tStage" + std::to_string(stage) + ":         0 point\t・・・・・\r\n";
    }
    // clang-format off
    const std::string expected = ToCp932(
        "\r\n" + hyphens + "\r\n"
        "■" + kAppNameUtf8 + "■\r\n"
        "\r\n"
        "Name:\r\n\tAbc !\r\n"
        "Time:\r\n\tWed Jan  2 03:04:05 2008\r\n\r\n"
        "Difficulty:\r\n\tNORMALY\r\n"
        "Score:\r\n"
        "\tStage1:     12345 point\t★★★・・\r\n"
        "\tStage2:      4000 point\t・・・・・\r\n" +
        unplayed +
        "\r\n"
        "\ttotal :     16345 point\r\n"
        "\r\n" + hyphens + "\r\n"
        "※注意　：このファイルを保存し直すとデータが破損する場合があります。\r\n"
        "　　　　　保存は行わないでください。\r\n");
    // clang-format on
    EXPECT_EQ(std::string(b.begin() + 726, b.end()), expected);
    // A successful save leaves no temporary file beside the replay.
    EXPECT_FALSE(fs::exists(dir.path() / "replay" / "vosket000.rpl.tmp"));
}

TEST(ReplaySummary, DifficultyWordsAndRankMarks) {
    ReplayHeader h;
    // Ranks 5, 1, 2, 4 and 99 fill stage indexes 0 to 4.
    h.stageRank = {5, 1, 2, 4, 99};
    const std::pair<i32, const char*> words[] = {
        {0, "\tEASY\r\n"}, {1, "\tNORMALY\r\n"}, {2, "\tHARD\r\n"}, {7, "\tHARD\r\n"}};
    // Difficulty 0 is EASY, 1 NORMALY, and 2 or anything above HARD.
    for (const auto& [d, word] : words) {
        h.Difficulty = d;
        const std::string s = BuildReplaySummary(h, "x", KnownTime());
        EXPECT_NE(s.find(std::string("Difficulty:\r\n") + word), std::string::npos) << d;
    }
    const std::string s = BuildReplaySummary(h, "x", KnownTime());
    // Each rank draws that many filled marks, then empty ones up to five.
    for (const char* marks : {"★★★★★", "★・・・・", "★★・・・", "★★★★・"}) {
        EXPECT_NE(s.find(ToCp932(std::string("point\t") + marks + "\r\n")), std::string::npos) << marks;
    }
    // A rank beyond five still draws five marks.
    EXPECT_NE(s.find(ToCp932("Stage5:         0 point\t★★★★★\r\n")), std::string::npos);
}

TEST(ReplaySummary, AscTimeForm) {
    std::tm t = KnownTime();
    // Weekday and month come from tm_wday and tm_mon, the day is padded to width two with a space,
    // and a newline ends the text; the summary's time line omits that newline.
    EXPECT_EQ(FormatAscTime(t), "Wed Jan  2 03:04:05 2008\n");
    t.tm_mday = 28;
    t.tm_mon = 11;
    t.tm_wday = 0;
    t.tm_hour = 23;
    t.tm_year = 2031 - 1900;
    EXPECT_EQ(FormatAscTime(t), "Sun Dec 28 23:04:05 2031\n");
}

TEST_F(ReplayFolder, FreeNumberFillsTheFirstGap) {
    // Without a replay folder the first number, 0, is free.
    EXPECT_EQ(FindFreeReplayNumber(nullptr, dir.str()), 0);  // no folder yet
    PlaceReplay("vosket000.rpl", 0);
    PlaceReplay("vosket002.rpl", 0);
    std::string path;
    // With 000 and 002 present the first gap is 1, and its full path is written out.
    EXPECT_EQ(FindFreeReplayNumber(&path, dir.str()), 1);
    EXPECT_EQ(path, (dir.path() / "replay" / "vosket001.rpl").string());

    KnownRun k;
    SaveReplayResult saved = SaveReplay(k.record, k.run, "x", dir.str());
    ASSERT_TRUE(saved.status) << saved.status.message;
    EXPECT_EQ(saved.number, 1);
    saved = SaveReplay(k.record, k.run, "x", dir.str());
    // The first save took 1, so the next one skips 002 to reach 3.
    EXPECT_EQ(saved.number, 3);
}

TEST_F(ReplayFolder, FullFolderRefusesTheSaveAndKeepsNumber998) {
    fs::create_directories(dir.path() / "replay");
    // Fills numbers 0 to 998. FindFreeReplayNumber then returns 999 and empties the path, meaning
    // no number is free.
    for (int n = 0; n < 999; ++n) std::ofstream(Replay(n)) << "kept";
    std::string path = "unchanged";
    EXPECT_EQ(FindFreeReplayNumber(&path, dir.str()), 999);
    EXPECT_TRUE(path.empty());

    KnownRun k;
    const SaveReplayResult saved = SaveReplay(k.record, k.run, "x", dir.str());
    // The save is refused with a message saying the folder is full and number -1, rather than
    // overwriting 998.
    EXPECT_FALSE(saved.status);
    EXPECT_NE(saved.status.message.find("full"), std::string::npos) << saved.status.message;
    EXPECT_EQ(saved.number, -1);
    EXPECT_EQ(ReadAll(Replay(998)), (std::vector<u8>{'k', 'e', 'p', 't'}));
    // No thousandth file appears.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "replay"), fs::directory_iterator()), 999);
}

TEST_F(ReplayFolder, SaveThatCannotBeWrittenReportsFailure) {
    // "replay" is a file, so nothing can be created inside it.
    std::ofstream(dir.path() / "replay") << "not a folder";
    KnownRun k;
    // Nothing can be created under the file named replay, so SaveReplay reports failure with a
    // message and number -1.
    const SaveReplayResult saved = SaveReplay(k.record, k.run, "x", dir.str());
    EXPECT_FALSE(saved.status);
    EXPECT_FALSE(saved.status.message.empty());
    EXPECT_EQ(saved.number, -1);
}

TEST_F(ReplayFolder, SaveScanLoadRoundTrip) {
    KnownRun k;
    ASSERT_TRUE(SaveReplay(k.record, k.run, "x", dir.str()).status);
    // An empty return means no file was refused; the scan then lists the saved file by path and
    // header.
    EXPECT_TRUE(ScanReplayFiles(dir.str()).empty());
    ASSERT_EQ(g_ReplayList.size(), 1u);
    ASSERT_EQ(g_ReplayPathList.size(), 1u);
    EXPECT_EQ(g_ReplayPathList[0], (dir.path() / "replay" / "vosket000.rpl").string());
    EXPECT_EQ(g_ReplayList[0].score, 16345u);

    PlayRecord loaded;
    // Nonzero ranks before loading show that LoadReplay writes every rank, not only those of
    // played stages.
    loaded.stageRank.fill(4);  // overwritten by the load
    ReplayHeader header;
    const FileStatus status = LoadReplay(0, loaded, header);
    ASSERT_TRUE(status) << status.message;
    EXPECT_TRUE(status.message.empty());
    EXPECT_EQ(loaded.played, k.record.played);
    EXPECT_EQ(loaded.seed, k.record.seed);
    EXPECT_EQ(loaded.stageScore, k.record.stageScore);
    EXPECT_EQ(loaded.stageRank, k.record.stageRank);
    EXPECT_EQ(loaded.livesAtStart, k.record.livesAtStart);
    EXPECT_EQ(loaded.extendsAtStart, k.record.extendsAtStart);
    EXPECT_EQ(loaded.extendPointsAtStart, k.record.extendPointsAtStart);
    EXPECT_EQ(loaded.input, k.record.input);
    EXPECT_EQ(header.name, k.run.name);
    EXPECT_EQ(header.storyFlags, k.run.storyFlags);
    EXPECT_EQ(EncodeReplayHeader(header), EncodeReplayHeader(MakeReplayHeader(k.record, k.run)));

    // Starting at stage index 1 carries in the scores of the stages before it, 12345, with the
    // run's difficulty and flags.
    const ReplayPlaybackStart start = PrepareReplayPlayback(header, 1);
    EXPECT_EQ(start.GameMode, kGameModeReplay);
    EXPECT_EQ(start.StageIndex, 1);
    EXPECT_EQ(start.Difficulty, 1);
    EXPECT_EQ(start.RunScore, 12345u);
    EXPECT_EQ(start.StoryFlags, k.run.storyFlags);
    // A stage index past the playable ones comes back as the last playable stage.
    EXPECT_EQ(PrepareReplayPlayback(header, kStageSlots).StageIndex, kPlayableStages - 1) << "the last stage";

    // Index 1 is past the one-entry list, and -1 is negative; both fail.
    EXPECT_FALSE(LoadReplay(1, loaded, header));
    EXPECT_FALSE(LoadReplay(-1, loaded, header));
}

TEST_F(ReplayFolder, TruncatedOrForeignFilesAreRejectedWithTheirName) {
    KnownRun k;
    std::vector<u8> good = EncodeReplayHeader(MakeReplayHeader(k.record, k.run));
    // 700 bytes stops before the 716-byte header ends.
    std::vector<u8> shortHeader(good.begin(), good.begin() + 700);
    std::vector<u8> foreign = good;
    // Changing byte 0 moves the first word away from 7091, and readers take the file as not a
    // replay.
    foreign[0] = 0x12;
    struct Case {
        const char* name;
        std::vector<u8> bytes;
        const char* says;
    } cases[] = {
        {"vosket000.rpl", shortHeader, "truncated"},
        {"vosket001.rpl", foreign, "not a replay"},
        {"vosket002.rpl", {}, "truncated"},
    };
    for (const Case& c : cases) WriteAll(dir.path() / "replay" / c.name, c.bytes);

    // Refused files come back one message each, in name order, naming the file and the reason.
    const std::vector<std::string> rejected = ScanReplayFiles(dir.str());
    EXPECT_TRUE(g_ReplayList.empty());
    ASSERT_EQ(rejected.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(rejected[i].find(cases[i].name), std::string::npos) << rejected[i];
        EXPECT_NE(rejected[i].find(cases[i].says), std::string::npos) << rejected[i];

        PlayRecord record = k.record;
        ReplayHeader header;
        header.score = 77;
        // ReadReplayFile fails on the same files and leaves the record and header as passed in,
        // here the known input and score 77.
        const FileStatus status = ReadReplayFile((dir.path() / "replay" / cases[i].name).string(), header, record);
        EXPECT_FALSE(status);
        EXPECT_NE(status.message.find(cases[i].name), std::string::npos) << status.message;
        EXPECT_EQ(record.input, k.record.input);  // untouched
        EXPECT_EQ(header.score, 77u);
    }
    ReplayHeader unused;
    // A missing file fails with its name in the message.
    const FileStatus missing = ReadReplayFile((dir.path() / "nothing.rpl").string(), unused, k.record);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message.find("nothing.rpl"), std::string::npos);
}

TEST_F(ReplayFolder, InputCountsAreBoundedByTheFileSize) {
    ReplayHeader h;
    h.played[0] = h.played[1] = 1;
    h.inputCount[0] = 2;
    h.inputCount[1] = 1000;
    h.inputCount[5] = kMaxStageInputWords;
    // Stage indexes 0 and 1 are played; index 5 is not, yet carries the highest count.
    std::vector<u8> bytes = EncodeReplayHeader(h);
    for (u8 b : {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05}) bytes.push_back(b);  // 4.5 words
    const fs::path path = dir.path() / "replay" / "vosket000.rpl";
    WriteAll(path, bytes);

    PlayRecord record;
    ReplayHeader header;
    const FileStatus status = ReadReplayFile(path.string(), header, record);
    ASSERT_TRUE(status) << status.message;
    EXPECT_NE(status.message.find("ends early"), std::string::npos);
    // Stage 0 takes its 2 words. Stage 1 asks for 1000 but only 2 whole words remain, so it gets 2
    // and its count drops to match. The odd byte is ignored, stage 5 gets nothing and its count
    // reads as 0, and the file still loads with an "ends early" note.
    EXPECT_EQ(record.input[0], (std::vector<u16>{1, 2}));
    EXPECT_EQ(record.input[1], (std::vector<u16>{3, 4}));
    EXPECT_TRUE(record.input[5].empty());
    EXPECT_EQ(header.inputCount[1], 2u);
    EXPECT_EQ(header.inputCount[5], 0u);
    EXPECT_EQ(PlayRecordInputWord(record, 1, 1), 4);
    // Past the recorded words, input reads as 0.
    EXPECT_EQ(PlayRecordInputWord(record, 1, 999), 0);
}

// A crafted replay with counters the game never makes (which would overflow
// the player's counters in play) is refused by every reader, naming the file
// and the field; the highest values the game makes are read.
TEST_F(ReplayFolder, ValuesOutsideWhatTheGameMakesAreRefused) {
    struct Case {
        const char* field;
        void (*set)(ReplayHeader&, u32);
        u32 highest;
    } cases[] = {
        {"score", [](ReplayHeader& h, u32 v) { h.score = v; }, kMaxRunScore},
        {"played[4]", [](ReplayHeader& h, u32 v) { h.played[4] = static_cast<u8>(v); }, 1},
        {"inputCount[1]", [](ReplayHeader& h, u32 v) { h.inputCount[1] = v; }, kMaxStageInputWords},
        {"stageScore[0]", [](ReplayHeader& h, u32 v) { h.stageScore[0] = v; }, kMaxStageScore},
        {"livesAtStart[1]", [](ReplayHeader& h, u32 v) { h.livesAtStart[1] = v; }, kMaxRecordedLives},
        {"extendsAtStart[2]", [](ReplayHeader& h, u32 v) { h.extendsAtStart[2] = v; }, kMaxRecordedExtends},
        {"extendPointsAtStart[19]", [](ReplayHeader& h, u32 v) { h.extendPointsAtStart[19] = v; },
         kMaxRecordedExtendPoints},
        {"seed[3]", [](ReplayHeader& h, u32 v) { h.seed[3] = v; }, kMaxStageSeed},
        {"storyFlags[42]", [](ReplayHeader& h, u32 v) { h.storyFlags[42] = static_cast<u8>(v); }, 1},
    };
    const fs::path path = dir.path() / "replay" / "vosket000.rpl";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Each field is tried at its highest value, one above, and a large value: 255, the most a
        // byte holds, for one-byte fields such as played and storyFlags, and 0x7FFFFFFF otherwise.
        for (u32 value : {c.highest, c.highest + 1, c.field[0] == 'p' || c.field[1] == 't' ? 255u : 0x7FFFFFFFu}) {
            ReplayHeader h;
            // Stage index 1 is played so the demo reader, which plays that stage, finds it.
            h.played[1] = 1;
            c.set(h, value);
            WriteAll(path, EncodeReplayHeader(h));
            // The same header goes into the replay folder and into demo.rpl, so the scan, the
            // direct read and the demo reader all see it.
            WriteAll(dir.path() / "demo.rpl", EncodeReplayHeader(h));
            const std::vector<std::string> rejected = ScanReplayFiles(dir.str());
            PlayRecord record;
            ReplayHeader header;
            const FileStatus read = ReadReplayFile(path.string(), header, record);
            ReplayPlaybackStart start;
            const FileStatus demo = LoadDemoReplay(record, start, dir.str());
            if (value <= c.highest) {
                EXPECT_TRUE(rejected.empty()) << rejected[0];
                EXPECT_TRUE(read) << read.message;
                EXPECT_TRUE(demo) << demo.message;
                continue;
            }
            ASSERT_EQ(rejected.size(), 1u) << value;
            EXPECT_TRUE(g_ReplayList.empty());
            EXPECT_FALSE(read);
            EXPECT_FALSE(demo);
            for (const std::string& message : {rejected[0], read.message}) {
                EXPECT_NE(message.find("vosket000.rpl"), std::string::npos) << message;
                // Both the scan message and the read message name the file and the field with its
                // value, such as "score is " then kMaxRunScore + 1.
                EXPECT_NE(message.find(std::string(c.field) + " is " + std::to_string(value)), std::string::npos)
                    << message;
            }
        }
    }
}

// A count beyond the game's limit in a file that long (sparse: it takes no
// room on the disk) is refused before the streams are read, naming the file
// and the field; the count the file's size allows is not taken as a reason to
// read gigabytes.
TEST_F(ReplayFolder, AHugeInputCountInAFileThatLongIsRefusedBeforeAnythingIsRead) {
    KnownRun k;
    ReplayHeader h = MakeReplayHeader(k.record, k.run);
    h.inputCount[1] = 0xFFFFFFFFu;
    const fs::path path = dir.path() / "replay" / "vosket000.rpl";
    WriteAll(path, EncodeReplayHeader(h));
    // At 4 << 30 bytes the size alone would let stage index 1 take about 2^31 words, so only the
    // kMaxStageInputWords limit stops the read.
    fs::resize_file(path, std::uintmax_t(4) << 30);
    PlayRecord record = k.record;
    ReplayHeader header;
    header.score = 77;
    const FileStatus status = ReadReplayFile(path.string(), header, record);
    ASSERT_FALSE(status);
    std::string expected = "\"";  // appended: GCC 12 warns (-Wrestrict) of a literal before a temporary
    expected += path.string();
    expected += "\": not a replay the game wrote (inputCount[1] is 4294967295, outside 0 to ";
    expected += std::to_string(kMaxStageInputWords);
    expected += ')';
    // The message is the quoted path, the field, its value and the allowed range.
    EXPECT_EQ(status.message, expected);
    EXPECT_EQ(record.input, k.record.input);
    EXPECT_EQ(header.score, 77u);
    // The scan refuses the file too and adds nothing to the list.
    ASSERT_EQ(ScanReplayFiles(dir.str()).size(), 1u);
    EXPECT_TRUE(g_ReplayList.empty());
}

// The input counts of a file the game wrote end where its text begins. Counts
// that run into the text (which then plays as input) or stop short of it are
// said in one line, and the file plays as its counts say, as before; a file
// without its text, or with the text cut, says nothing of it.
TEST_F(ReplayFolder, InputCountsThatDoNotEndWhereTheTextBeginsAreSaid) {
    KnownRun k;
    const ReplayHeader header = MakeReplayHeader(k.record, k.run);  // 3 and 2 words
    const std::vector<u8> file = EncodeReplayFile(header, k.record, "x", KnownTime());
    // Bytes of summary text: the file less its 716-byte header and the 10 bytes of its 3 + 2
    // words.
    const std::size_t text = file.size() - 716 - 10;
    // Adding 1 asks for 3 + 3 = 6 words where the text starts after 5; adding text / 2 makes the
    // counts reach the end of the file; subtracting 1 stops a word short; adding text runs past
    // the end, which adds "input ends early in stage 1" before the fit note. Cut files keep the
    // counts as written and get no note.
    struct Case {
        const char* what;
        i64 change;        // to the count of stage index 1
        std::size_t cut;   // bytes cut from the end
        const char* says;  // empty: nothing
    } cases[] = {
        {"as written", 0, 0, ""},
        {"one word into the text", 1, 0, "(6 words) do not fit the file, which holds 5 words"},
        {"to the end of the text", static_cast<i64>(text / 2), 0, "do not fit the file, which holds 5 words"},
        {"a word short of the text", -1, 0, "(4 words) do not fit the file, which holds 5 words"},
        {"past the end of the file", static_cast<i64>(text), 0, "input ends early in stage 1"},
        {"without its text", 0, text, ""},
        {"its text cut", 0, text - 40, ""},
    };
    const fs::path path = dir.path() / "x.rpl";
    std::string named = "\"";  // appended: GCC 12 warns (-Wrestrict) of a literal before a temporary
    named += path.string();
    named += "\": ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> bytes(file.begin(), file.end() - static_cast<long>(c.cut));
        const u32 count = static_cast<u32>(2 + c.change);
        // 0x38 + 4 is inputCount[1]; the new count is written little-endian over it.
        for (int i = 0; i < 4; ++i) bytes[0x38 + 4 + i] = static_cast<u8>(count >> (8 * i));
        WriteAll(path, bytes);
        PlayRecord record;
        ReplayHeader loaded;
        const FileStatus status = ReadReplayFile(path.string(), loaded, record);
        ASSERT_TRUE(status) << status.message;
        if (*c.says == '\0') {
            EXPECT_EQ(status.message, "");
        } else {
            EXPECT_EQ(status.message.find('\n'), std::string::npos) << status.message;
            // The note is a single line that begins with the quoted path.
            EXPECT_EQ(status.message.rfind(named, 0), 0u) << status.message;
            EXPECT_NE(status.message.find(c.says), std::string::npos) << status.message;
        }
        // Running past the end gives both notes in one message; the fit note counts 5 + text
        // words.
        if (c.change == static_cast<i64>(text)) {
            EXPECT_NE(status.message.find("; its input counts (" + std::to_string(5 + text) +
                                          " words) do not fit the file, which holds 5 words"),
                      std::string::npos)
                << status.message;
        }
        // The words are those the counts take from the file.
        const std::size_t words = std::min<std::size_t>(count, (bytes.size() - 716) / 2 - 3);
        // Stage index 1 gets its count, capped by the words left after stage 0's 3; its words
        // start at 716 + 6.
        ASSERT_EQ(record.input[1].size(), words);
        for (std::size_t i = 0; i < words; ++i) {
            EXPECT_EQ(record.input[1][i], bytes[716 + 6 + 2 * i] | (bytes[716 + 6 + 2 * i + 1] << 8)) << i;
        }
    }
}

TEST_F(ReplayFolder, ValuesThatIndexTablesAreClamped) {
    struct Case {
        i32 difficulty, startKind;
        u32 rank, nameChar;
        i32 wantDifficulty, wantStartKind;
        u32 wantRank, wantChar;
    } cases[] = {
        {7, 9, 9, 200, 2, 2, 5, kBlankNameCharacter},
        {-3, -1, 0, 89, 0, 0, 0, 89},
        {1, 2, 5, 0, 1, 2, 5, 0},
    };
    for (const Case& c : cases) {
        // Difficulty and start kind are clamped to 0 through 2, a rank to at most 5, and a name
        // character past the table, where 89 is the last, to the blank.
        ReplayHeader h;
        h.Difficulty = c.difficulty;
        h.StartKind = c.startKind;
        h.stageRank[0] = c.rank;
        h.name[0] = c.nameChar;
        h.played[1] = 1;
        WriteAll(dir.path() / "replay" / "vosket000.rpl", EncodeReplayHeader(h));
        WriteAll(dir.path() / "demo.rpl", EncodeReplayHeader(h));
        // The scan, LoadReplay and the demo reader each apply the same clamps, checked on the
        // listed header, the loaded header, the record and the demo start.
        ScanReplayFiles(dir.str());
        ASSERT_EQ(g_ReplayList.size(), 1u);
        PlayRecord record;
        ReplayHeader loaded;
        ASSERT_TRUE(LoadReplay(0, record, loaded));
        for (const ReplayHeader* r : {&g_ReplayList[0], &loaded}) {
            EXPECT_EQ(r->Difficulty, c.wantDifficulty);
            EXPECT_EQ(r->StartKind, c.wantStartKind);
            EXPECT_EQ(r->stageRank[0], c.wantRank);
            EXPECT_EQ(r->name[0], c.wantChar);
        }
        EXPECT_EQ(record.stageRank[0], c.wantRank);
        ReplayPlaybackStart start;
        ASSERT_TRUE(LoadDemoReplay(record, start, dir.str()));
        EXPECT_EQ(start.Difficulty, c.wantDifficulty);
    }
}

TEST_F(ReplayFolder, ScanIsInNameOrderAndStopsAtOneHundred) {
    PlaceReplay("vosket005.rpl", 5);
    PlaceReplay("vosket001.rpl", 1);
    // An upper-case extension is listed too and keeps its case in the path.
    PlaceReplay("vosket003.RPL", 3);
    // Three bytes cannot hold a header, so this file is refused while the scan goes on.
    WriteAll(dir.path() / "replay" / "vosket002.rpl", {1, 2, 3});  // rejected, scan goes on
    // Other extensions and a folder named like a replay are not listed.
    PlaceReplay("notes.txt", 99);
    fs::create_directories(dir.path() / "replay" / "folder.rpl");
    ScanReplayFiles(dir.str());
    ASSERT_EQ(g_ReplayList.size(), 3u);
    EXPECT_EQ(g_ReplayList[0].score, 1u);
    EXPECT_EQ(g_ReplayList[1].score, 3u);
    EXPECT_EQ(g_ReplayList[2].score, 5u);
    EXPECT_EQ(g_ReplayPathList[1], (dir.path() / "replay" / "vosket003.RPL").string());

    // substr(7) drops the "replay/" prefix. The 105 files added make 108 valid ones, and only the
    // first 100 in name order are kept: the 3 earlier ones, then 110 through 206.
    for (int n = 110; n < 215; ++n) PlaceReplay(ReplayFileName(n).substr(7), static_cast<u32>(n));
    ScanReplayFiles(dir.str());
    ASSERT_EQ(g_ReplayList.size(), 100u);
    EXPECT_EQ(g_ReplayList[3].score, 110u);
    EXPECT_EQ(g_ReplayList[99].score, 206u);
    EXPECT_EQ(g_ReplayPathList.size(), 100u);
}

TEST_F(ReplayFolder, ScanOfAMissingFolderIsEmpty) {
    // Stale entries show that the scan clears the lists even when there is no folder.
    g_ReplayList.resize(3);
    g_ReplayPathList.resize(3);
    EXPECT_TRUE(ScanReplayFiles(dir.str()).empty());
    EXPECT_TRUE(g_ReplayList.empty());
    EXPECT_TRUE(g_ReplayPathList.empty());
}

TEST_F(ReplayFolder, DemoPlaysStageIndexOne) {
    KnownRun k;
    const ReplayHeader header = MakeReplayHeader(k.record, k.run);
    // demo.rpl sits at the top of the data folder, not in the replay folder.
    WriteAll(dir.path() / "demo.rpl", EncodeReplayFile(header, k.record, "x", KnownTime()));
    PlayRecord record;
    ReplayPlaybackStart start;
    const FileStatus status = LoadDemoReplay(record, start, dir.str());
    ASSERT_TRUE(status) << status.message;
    EXPECT_EQ(start.GameMode, kGameModeDemo);
    EXPECT_EQ(start.StageIndex, 1);
    EXPECT_EQ(start.Difficulty, 1);
    EXPECT_EQ(start.StartKind, 0);
    // The demo starts at stage index 1 with the score of stage 0 carried in, as a replay started
    // there does.
    EXPECT_EQ(start.RunScore, 12345u);
    EXPECT_EQ(start.StoryFlags, k.run.storyFlags);
    EXPECT_EQ(record.input[1], k.record.input[1]);
    EXPECT_EQ(record.livesAtStart[1], 2u);
}

TEST_F(ReplayFolder, DemoRefusesAFileWithoutStageIndexOne) {
    KnownRun k;
    k.record.played[1] = 0;
    WriteAll(dir.path() / "demo.rpl", EncodeReplayHeader(MakeReplayHeader(k.record, k.run)));
    PlayRecord record;
    record.seed[0] = 5;
    ReplayPlaybackStart start;
    start.StageIndex = 3;
    FileStatus status = LoadDemoReplay(record, start, dir.str());
    // Without stage index 1 played, the demo is refused with the file named, and the record and
    // start keep their values.
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find("demo.rpl"), std::string::npos);
    EXPECT_EQ(record.seed[0], 5u);
    EXPECT_EQ(start.StageIndex, 3);

    fs::remove(dir.path() / "demo.rpl");
    // A missing demo.rpl also fails with its name in the message.
    status = LoadDemoReplay(record, start, dir.str());
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find("demo.rpl"), std::string::npos);
}

TEST_F(ReplayFolder, EveryTruncationOfAFileIsHandled) {
    KnownRun k;
    const ReplayHeader header = MakeReplayHeader(k.record, k.run);
    const std::vector<u8> full = EncodeReplayFile(header, k.record, "x", KnownTime());
    const fs::path path = dir.path() / "cut.rpl";
    // Covers every length from empty to four bytes past the streams. The header must be whole (716
    // bytes); then words go to stage index 0 up to its 3 and the rest to index 1 up to its 2.
    // Length 723 gives 3 words, all for index 0, plus a note; 726 and above give all five and no
    // note.
    for (std::size_t length = 0; length <= 730; ++length) {
        WriteAll(path, std::vector<u8>(full.begin(), full.begin() + static_cast<long>(length)));
        PlayRecord record;
        ReplayHeader loaded;
        const FileStatus status = ReadReplayFile(path.string(), loaded, record);
        // Anything shorter than the header fails; any whole header loads.
        ASSERT_EQ(static_cast<bool>(status), length >= 716) << length;
        if (!status) continue;
        const std::size_t words = (length - 716) / 2;
        EXPECT_EQ(record.input[0].size(), std::min<std::size_t>(words, 3)) << length;
        EXPECT_EQ(record.input[1].size(), words > 3 ? std::min<std::size_t>(words - 3, 2) : 0) << length;
        EXPECT_EQ(status.message.empty(), words >= 5) << length;
    }
}
