/*
 * Checks the high-score table: the name character set and its two pick lists, the default table
 * and its 960-byte little-endian file image, how a score finds and takes a place, and how loading
 * and saving handle a missing, short, failing, out-of-range or out-of-order file. The helpers
 * below read and write raw files and compute byte offsets into the image, so a test can check
 * single fields without going through the loader. LoadRanking and SaveRanking work on the global
 * g_RankingTable, so the tests that use them set it up first.
 */
#include "game/shell/ranking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/shell/replay.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, which the
// following comparisons then fail on.
std::vector<u8> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::vector<u8>& bytes) {
    // Creates the parent folders first, so a test can write into a system folder that does not
    // exist yet.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

u32 U32At(const std::vector<u8>& b, std::size_t offset) {
    // Decodes a little-endian u32; the top byte is widened before its shift of 24 so the result
    // stays unsigned. Bytes 04 03 02 01 give 0x01020304.
    return b[offset] | (b[offset + 1] << 8) | (b[offset + 2] << 16) | (static_cast<u32>(b[offset + 3]) << 24);
}

// The image is three regions of 4-byte words: names (3 difficulties x 10 places x 5 characters =
// 600 bytes), scores from 600 (30 words, up to 720), and best stage scores from 720 (3 x 20 words,
// up to 960). Character 4 of place 0 on difficulty 2 is at 4 * (20 * 5 + 4) = 416.
std::size_t NameOffset(int d, int place, int c) { return 4 * ((d * 10 + place) * 5 + c); }
std::size_t ScoreOffset(int d, int place) { return 600 + 4 * (d * 10 + place); }
std::size_t BestOffset(int d, int stage) { return 720 + 4 * (d * 20 + stage); }

std::string NameAt(const RankingTable& t, int d, int place) {
    StoredName n;
    // Copies the five stored characters of one place so NameToText can turn them into text.
    for (int c = 0; c < 5; ++c) n[c] = t.name[d][place][c];
    return NameToText(n);
}

// Index 65 is 'Z' in the character table, as the first test checks.
const StoredName kZed = {65, 65, 65, 65, 65};  // "ZZZZZ"

}  // namespace

TEST(NameCharacters, TableAndLists) {
    EXPECT_EQ(NameCharacterTable[0], '0');
    EXPECT_EQ(NameCharacterTable[10], 'a');
    EXPECT_EQ(NameCharacterTable[40], 'A');
    EXPECT_EQ(NameCharacterTable[65], 'Z');
    EXPECT_EQ(NameCharacterTable[70], '!');
    EXPECT_EQ(NameCharacterTable[81], '*');
    EXPECT_EQ(NameCharacterTable[82], ' ');
    EXPECT_EQ(NameCharacterTable[89], ' ');
    // An index past the table reads as a blank rather than out of bounds.
    EXPECT_EQ(NameCharacterAt(1000), ' ');
    for (int list = 0; list < 2; ++list) {
        // Each list holds 49 entries: digits 0 to 9, then 26 letters (lower case from index 10 in
        // list 0, upper case from index 40 in list 1), then symbols starting at 70, with entry 48
        // the blank 82.
        const std::vector<i32> entries = BuildCharacterList(list);
        ASSERT_EQ(entries.size(), 49u);
        EXPECT_EQ(entries[9], 9);
        EXPECT_EQ(entries[10], list == 0 ? 10 : 40);
        EXPECT_EQ(entries[35], list == 0 ? 35 : 65);
        EXPECT_EQ(entries[36], 70);
        EXPECT_EQ(entries[48], 82);
    }
}

TEST(Ranking, DefaultsAndTheirFileImage) {
    const RankingTable t = DefaultRankingTable();
    const std::vector<u8> b = EncodeRankingTable(t);
    // 960 bytes is the whole image: 600 + 120 + 240.
    ASSERT_EQ(b.size(), 960u);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(NameAt(t, d, 0), "AAAAA");
        EXPECT_EQ(NameAt(t, d, 4), "EEEEE");
        EXPECT_EQ(NameAt(t, d, 9), "JJJJJ");
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(U32At(b, ScoreOffset(d, i)), 1000u - 100u * i);
            // The last name character of place i is 40 + i, so place 0 reads "AAAAA" and place 9
            // "JJJJJ"; scores step down 1000, 900, ... 100.
            EXPECT_EQ(U32At(b, NameOffset(d, i, 4)), 40u + i);
        }
        for (int s = 0; s < 20; ++s) EXPECT_EQ(U32At(b, BestOffset(d, s)), 1000u);
    }
}

TEST(Ranking, PositionIsTheFirstPlaceBeatenStrictly) {
    const RankingTable t = DefaultRankingTable();
    // RankPosition returns the first place whose score is strictly lower than the given one, or 9
    // when none is. On difficulty 1, 650 passes 1000 down to 700 and stops at place 4, which holds
    // 600.
    EXPECT_EQ(RankPosition(t, 0, 5000), 0);
    EXPECT_EQ(RankPosition(t, 0, 1000), 1);  // a tie ranks below
    EXPECT_EQ(RankPosition(t, 1, 650), 4);
    EXPECT_EQ(RankPosition(t, 2, 101), 9);
    EXPECT_EQ(RankPosition(t, 2, 0), 9);  // beats nothing: shown as the tenth
}

TEST(Ranking, InsertAtTopMiddleBottomAndOutside) {
    struct Case {
        const char* label;
        i32 position;
        u32 score;
        bool inserted;
        std::vector<u32> scores;  // the difficulty's ten scores afterwards
    } cases[] = {
        {"top", 0, 5000, true, {5000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
        {"middle", 4, 650, true, {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}},
        {"bottom", 9, 150, true, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 150}},
        {"below the tenth", 9, 50, false, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {"a tie", 0, 1000, false, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {"past the table", 10, 5000, false, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {"negative place", -1, 5000, false, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RankingTable t = DefaultRankingTable();
        // InsertRanking refuses a place outside 0 to 9 and a score that does not beat the one
        // already at that place (50 against 100, 1000 against 1000); a refused call leaves the
        // table as it was.
        EXPECT_EQ(InsertRanking(t, 1, c.position, c.score, kZed), c.inserted);
        // Copies the ten scores of difficulty 1 so a whole row compares at once; after an
        // insertion the old place 9 (100) has dropped off.
        std::vector<u32> scores(t.score[1], t.score[1] + 10);
        EXPECT_EQ(scores, c.scores);
        if (c.inserted) {
            EXPECT_EQ(NameAt(t, 1, c.position), "ZZZZZ");
            // The entries below moved down with their names.
            for (int i = c.position + 1; i < 10; ++i) {
                // Place i now holds what was at i - 1, whose default letters are 'A' + (i - 1).
                EXPECT_EQ(NameAt(t, 1, i), std::string(5, static_cast<char>('A' + i - 1)));
            }
        }
        // Other difficulties are untouched.
        EXPECT_EQ(EncodeRankingTable(t).size(), 960u);
        // Spot checks of the first and last entries of the two difficulties the insert did not
        // target.
        EXPECT_EQ(t.score[0][0], 1000u);
        EXPECT_EQ(t.score[2][9], 100u);
        EXPECT_EQ(NameAt(t, 0, 0), "AAAAA");
    }
}

TEST(Ranking, MissingFileGetsDefaultsWrittenToDisk) {
    testing_support::TempDir dir;
    fs::create_directories(dir.path() / "system");
    // Zeroing the global first means the equality below shows LoadRanking filled it with defaults
    // rather than keeping earlier contents.
    g_RankingTable = RankingTable{};
    const FileStatus status = LoadRanking(dir.str());
    ASSERT_TRUE(status) << status.message;
    EXPECT_EQ(EncodeRankingTable(g_RankingTable), EncodeRankingTable(DefaultRankingTable()));
    // With no file present, the defaults are also written to system/ranking.dat under the given
    // folder.
    EXPECT_EQ(ReadAll(dir.path() / "system" / "ranking.dat"), EncodeRankingTable(DefaultRankingTable()));
}

TEST(Ranking, BytesAfterASave) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "system" / "ranking.dat";
    WriteAll(file, EncodeRankingTable(DefaultRankingTable()));
    ASSERT_TRUE(LoadRanking(dir.str()));
    // Taking place 0 on difficulty 2 shifts every place down one, so AAAAA and its 1000 move to
    // place 1 and 200 becomes the last score.
    ASSERT_TRUE(InsertRanking(g_RankingTable, 2, 0, 123456, {11, 12, 13, 14, 15}));
    // A value with four distinct bytes shows the byte order on disk.
    g_RankingTable.bestStageScore[1][4] = 0x01020304;
    const FileStatus status = SaveRanking(dir.str());
    ASSERT_TRUE(status) << status.message;

    const std::vector<u8> b = ReadAll(file);
    ASSERT_EQ(b.size(), 960u);
    EXPECT_EQ(U32At(b, NameOffset(2, 0, 0)), 11u);
    EXPECT_EQ(U32At(b, NameOffset(2, 0, 4)), 15u);
    EXPECT_EQ(U32At(b, NameOffset(2, 1, 0)), 40u);  // AAAAA moved to place 1
    EXPECT_EQ(U32At(b, ScoreOffset(2, 0)), 123456u);
    EXPECT_EQ(U32At(b, ScoreOffset(2, 1)), 1000u);
    EXPECT_EQ(U32At(b, ScoreOffset(2, 9)), 200u);
    EXPECT_EQ(U32At(b, ScoreOffset(1, 0)), 1000u);
    const std::vector<u8> best(b.begin() + BestOffset(1, 4), b.begin() + BestOffset(1, 4) + 4);
    EXPECT_EQ(best, (std::vector<u8>{0x04, 0x03, 0x02, 0x01}));
    // No file with .tmp appended may remain after a successful save.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    RankingTable again{};
    ASSERT_TRUE(LoadRankingFile(file.string(), again));
    // Reading the saved file back gives the same image, so encoding and loading agree.
    EXPECT_EQ(EncodeRankingTable(again), b);
}

TEST(Ranking, FailedSaveKeepsTheOldFile) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "system" / "ranking.dat";
    WriteAll(file, EncodeRankingTable(DefaultRankingTable()));
    // A folder in the way of the temporary file makes the save fail.
    fs::create_directories(file.string() + ".tmp" + "/x");
    RankingTable t = DefaultRankingTable();
    t.score[0][0] = 1;
    // The save reports failure with the file named, and ranking.dat keeps its default bytes rather
    // than the changed score.
    const FileStatus status = SaveRankingFile(file.string(), t);
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find("ranking.dat"), std::string::npos);
    EXPECT_EQ(ReadAll(file), EncodeRankingTable(DefaultRankingTable()));
}

TEST(Ranking, ShortOrHostileFileIsReadSafely) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "ranking.dat";
    std::vector<u8> bytes = EncodeRankingTable(DefaultRankingTable());
    bytes[0] = 0xF4;  // name character 500 (0x1F4)
    bytes[1] = 0x01;
    bytes.resize(102);  // 25 whole words and half of one
    WriteAll(file, bytes);

    RankingTable t{};
    // A short file still loads, with a note containing "short"; only whole 4-byte words are taken.
    const FileStatus status = LoadRankingFile(file.string(), t);
    ASSERT_TRUE(status);
    EXPECT_NE(status.message.find("short"), std::string::npos);
    // Word 0 held 500, past the character table, so it is stored as the blank character.
    EXPECT_EQ(t.name[0][0][0], kBlankNameCharacter);
    EXPECT_EQ(t.name[0][0][1], 40u);
    EXPECT_EQ(t.name[0][4][4], 44u);  // word 24, the last whole one
    EXPECT_EQ(t.name[0][5][0], 0u);   // not in the file: as it was
    // Scores start at byte 600, beyond the 102 bytes read, so they keep the zero the table started
    // with.
    EXPECT_EQ(t.score[0][0], 0u);
    // The short file itself is left alone.
    EXPECT_EQ(ReadAll(file).size(), 102u);
}

// A ranking holding a score no run (or stage) can make was not written by
// the game: it is not used, and the note names the field; the highest scores
// the game makes are kept.
TEST(Ranking, ScoresBeyondWhatARunMakesAreNotUsed) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "ranking.dat";
    struct Case {
        std::size_t offset;
        u32 value;
        const char* says;  // the field named, null when the file is read
    } cases[] = {
        // At the top, where the places stay in order.
        {ScoreOffset(2, 0), kMaxRunScore, nullptr},
        {ScoreOffset(2, 0), kMaxRunScore + 1, "score[2][0] is "},
        {BestOffset(1, 4), kMaxStageScore, nullptr},
        {BestOffset(1, 4), 0xFFFFFFFFu, "bestStageScore[1][4] is "},
    };
    for (const Case& c : cases) {
        std::vector<u8> bytes = EncodeRankingTable(DefaultRankingTable());
        // Writes the value little-endian into one field of an otherwise default image.
        for (int i = 0; i < 4; ++i) bytes[c.offset + i] = static_cast<u8>(c.value >> (8 * i));
        WriteAll(file, bytes);
        RankingTable t{};
        const FileStatus status = LoadRankingFile(file.string(), t);
        ASSERT_TRUE(status);
        if (c.says == nullptr) {
            // At exactly the highest allowed value the file loads unchanged and with no note.
            EXPECT_EQ(EncodeRankingTable(t), bytes);
            EXPECT_TRUE(status.message.empty()) << status.message;
            continue;
        }
        // One above it, the whole table falls back to the defaults, and the note names the file
        // and the field with its value, such as "score[2][0] is " followed by kMaxRunScore + 1.
        EXPECT_EQ(EncodeRankingTable(t), EncodeRankingTable(DefaultRankingTable()));
        EXPECT_NE(status.message.find("ranking.dat"), std::string::npos) << status.message;
        EXPECT_NE(status.message.find(c.says + std::to_string(c.value)), std::string::npos) << status.message;
        EXPECT_EQ(ReadAll(file), bytes);  // left as it is
    }
}

// A ranking whose places are out of order is not one the game wrote, but
// nothing in it is beyond a run: it is used as it is, with one note naming the
// first place out of order (after the note of a short file, on the same line).
TEST(Ranking, ScoresOutOfOrderAreSaidAndUsedAsTheyAre) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "ranking.dat";
    struct Case {
        const char* what;
        void (*change)(RankingTable&);
        std::size_t size;
        std::string note;
    };
    std::string name = "\"";  // appended: GCC 12 warns (-Wrestrict) of a literal before a temporary
    name += file.string();
    name += '"';
    const Case cases[] = {
        {"in order, with ties", [](RankingTable& t) { t.score[1][4] = t.score[1][3]; }, 960, ""},
        {"a place above the one before it", [](RankingTable& t) { t.score[1][3] = 900; }, 960,
         name + ": the scores are out of order (score[1][3] 900 is above score[1][2] 800); the ranking is used as "
                "it is"},
        {"the last place above the one before it", [](RankingTable& t) { t.score[2][9] = 250; }, 960,
         name + ": the scores are out of order (score[2][9] 250 is above score[2][8] 200); the ranking is used as "
                "it is"},
        {"short, and out of order", [](RankingTable& t) { t.score[0][1] = 2000; }, 608,
         name + " is short (608 of 960 bytes); the rest of the ranking was not read; the scores are out of order "
                "(score[0][1] 2000 is above score[0][0] 1000); the ranking is used as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes one score of a default table, encodes it and may cut it. 608 bytes is
        // the 600 bytes of names plus two scores, score[0][0] and score[0][1], so the order check
        // sees 2000 above 1000 while the unread scores keep the defaults t started with.
        RankingTable written = DefaultRankingTable();
        c.change(written);
        std::vector<u8> bytes = EncodeRankingTable(written);
        bytes.resize(c.size);
        WriteAll(file, bytes);
        RankingTable t = DefaultRankingTable();
        const FileStatus status = LoadRankingFile(file.string(), t);
        ASSERT_TRUE(status);
        EXPECT_EQ(status.message, c.note);
        // Only a whole file is compared to what was written; a short one keeps defaults in its
        // unread part.
        if (c.size == 960) {
            EXPECT_EQ(EncodeRankingTable(t), EncodeRankingTable(written));
        }
        // Loading never rewrites the file, even when it adds a note.
        EXPECT_EQ(ReadAll(file), bytes);
    }
}
