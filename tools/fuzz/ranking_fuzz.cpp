// The ranking file: reading a whole, short or oversized image, then the
// result scene's uses of the table (a place for a score, inserting it) and
// saving it again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/shell/ranking.h"
#include "game/shell/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RankingTable table = DefaultRankingTable();
    const FileStatus read = ReadRankingImage(data, size, "fuzz", table);
    const std::vector<u8> saved = EncodeRankingTable(table);
    RankingTable again = DefaultRankingTable();
    // Saved, the table reads back as it was. Scores out of order are used as
    // they are, so the saved table carries the same note on them; nothing
    // else is said of a whole image the game wrote.
    const std::string kOrder = "the scores are out of order";
    const std::size_t order = read.message.find(kOrder);
    const std::string expected =
        order == std::string::npos ? std::string() : "\"saved\": " + read.message.substr(order);
    const FileStatus back = ReadRankingImage(saved.data(), saved.size(), "saved", again);
    if (!back || back.message != expected || EncodeRankingTable(again) != saved) {
        std::fprintf(stderr, "a ranking read from a file does not read back the same once saved\n");
        std::abort();
    }
    for (i32 difficulty = -1; difficulty <= kRankingDifficulties; ++difficulty) {
        for (u32 score : {0u, 1000u, kMaxRunScore}) {
            const i32 place = RankPosition(table, difficulty, score);
            InsertRanking(table, difficulty, place, score, BlankName());
        }
    }
    return 0;
}
