/*
 * Records each stage's input words and starting values in a PlayRecord, writes them as a replay
 * file, and reads such files back. A file holds a fixed-size header, then each stage's 16-bit
 * input words in stage order, then a text summary. Saving takes the first free number in the
 * replay folder. Reading checks the header's version and value ranges, takes no more input than
 * the file holds, clamps some fields, and reports counts that do not fit the file as notes rather
 * than failures. ScanReplayFiles fills g_ReplayList and g_ReplayPathList, which LoadReplay
 * indexes, and PrepareReplayPlayback turns a header into the starting values for one stage.
 */
#include "game/shell/replay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "game/shell/play_state.h"
#include "game/shell/shell_text.h"
#include "platform/regular_file.h"

PlayRecord g_PlayRecord;
// g_ReplayList and g_ReplayPathList are parallel: entry i of each describes the same file.
std::vector<ReplayHeader> g_ReplayList;
std::vector<std::string> g_ReplayPathList;

namespace {

// Covers every slot, which may be more than the kPlayableStages the score sums use.
bool ValidStage(i32 stage) { return stage >= 0 && stage < kStageSlots; }

template <typename T>
T ClampTo(T value, T lo, T hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}

// The summary's lines end in a carriage return and a line feed, as the game's
// text files do.
std::string ToCrlf(const std::string& text) {
    // Each '\n' becomes "\r\n". A '\r' already in the text is kept, so "\r\n" would become
    // "\r\r\n".
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

template <typename... Args>
std::string Printf(const char* format, Args... args) {
    // Output longer than 95 characters is cut off by snprintf.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

std::string QuoteName(const std::string& path) { return "\"" + path + "\""; }

// The summary's first bytes: an empty line and a line of hyphens. No input
// word the game records holds them (a word's bits above 10 are never set).
std::string SummaryStart() { return "\r\n" + std::string(75, '-') + "\r\n"; }

// The summary is far shorter than this; its start is looked for in the file's
// last bytes only.
constexpr u64 kSummarySearchBytes = 4096;

// Where the summary begins in a file of `fileSize` bytes: the first summary
// start in its last kSummarySearchBytes bytes behind the header. False when
// there is none (a file without its text, or one cut inside it).
bool FindSummaryStart(std::FILE* f, u64 fileSize, u64& at) {
    // The search starts at the later of the header's end and fileSize - 4096. For example, a
    // 10000-byte file is searched from byte 5904. Only the first match in that window counts.
    if (fileSize <= kReplayHeaderSize) return false;
    const u64 from =
        std::max<u64>(kReplayHeaderSize, fileSize > kSummarySearchBytes ? fileSize - kSummarySearchBytes : 0);
    std::vector<char> tail(static_cast<std::size_t>(fileSize - from));
    // Moves the file position. ReadReplayStream calls this only after it has read the streams.
    if (fseeko(f, static_cast<off_t>(from), SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), f) != tail.size()) {
        return false;
    }
    const std::string start = SummaryStart();
    const auto found = std::search(tail.begin(), tail.end(), start.begin(), start.end());
    if (found == tail.end()) return false;
    at = from + static_cast<u64>(found - tail.begin());
    return true;
}

// The first value of a decoded header outside the range the game makes, as
// "<field>[<slot>] is <value>, outside <lo> to <hi>"; empty when there is none.
std::string FirstValueOutOfRange(const ReplayHeader& h) {
    std::string found;
    // Only the first value out of range is kept, checked in the order score, then each stage's
    // fields, then the story flags; for example "played[3] is 2, outside 0 to 1". The values are
    // unsigned, so the lower bound is always 0.
    const auto check = [&found](const char* field, int slot, u64 value, u64 hi) {
        if (!found.empty() || value <= hi) return;
        // Appended piece by piece: a literal before a temporary string makes
        // GCC 12's optimizer warn (-Wrestrict) of an overlap that cannot be.
        found = field;
        if (slot >= 0) {
            found += '[';
            found += std::to_string(slot);
            found += ']';
        }
        found += " is ";
        found += std::to_string(value);
        found += ", outside 0 to ";
        found += std::to_string(hi);
    };
    check("score", -1, h.score, kMaxRunScore);
    for (int s = 0; s < kStageSlots; ++s) {
        check("played", s, h.played[s], 1);
        check("inputCount", s, h.inputCount[s], kMaxStageInputWords);
        check("stageScore", s, h.stageScore[s], kMaxStageScore);
        check("livesAtStart", s, h.livesAtStart[s], kMaxRecordedLives);
        check("extendsAtStart", s, h.extendsAtStart[s], kMaxRecordedExtends);
        check("extendPointsAtStart", s, h.extendPointsAtStart[s], kMaxRecordedExtendPoints);
        check("seed", s, h.seed[s], kMaxStageSeed);
    }
    for (int f = 0; f < kStoryFlagCount; ++f) check("storyFlags", f, h.storyFlags[f], 1);
    return found;
}

LocalTimeSource& TimeSource() {
    // Empty until SetReplayTimeSource gives it a source.
    static LocalTimeSource source;
    return source;
}

}  // namespace

// ---------------------------------------------------------------------------
// The run record.

void ResetPlayRecord(PlayRecord& record) {
    // Leaves stageRank alone, which ClearStageRanks handles. Swapping with an empty vector also
    // frees the streams' memory.
    record.played.fill(0);
    record.seed.fill(0);
    record.stageScore.fill(0);
    record.livesAtStart.fill(0);
    record.extendsAtStart.fill(0);
    record.extendPointsAtStart.fill(0);
    for (auto& stream : record.input) std::vector<u16>().swap(stream);
}

void ClearStageRanks(PlayRecord& record) { record.stageRank.fill(0); }

// Starting a stage again overwrites its slot and empties its input.
void RecordStageStart(PlayRecord& record, i32 stage, u32 seed, u32 lives, u32 extendCount, u32 extendPoints) {
    if (!ValidStage(stage)) return;
    record.played[stage] = 1;
    record.stageScore[stage] = 0;
    record.extendsAtStart[stage] = extendCount;
    record.extendPointsAtStart[stage] = extendPoints;
    record.livesAtStart[stage] = lives;
    record.input[stage].clear();
    record.seed[stage] = seed;
}

void AppendInputWord(PlayRecord& record, i32 stage, u16 word) {
    // Words beyond kMaxStageInputWords are dropped, so a saved count stays within the range
    // DecodeReplayHeader accepts.
    if (!ValidStage(stage) || record.input[stage].size() >= kMaxStageInputWords) return;
    record.input[stage].push_back(word);
}

// Frames outside the stream read as 0, which is how missing frames play as no input.
u16 PlayRecordInputWord(const PlayRecord& record, i32 stage, i64 frame) {
    if (!ValidStage(stage) || frame < 0) return 0;
    const auto& stream = record.input[stage];
    if (static_cast<u64>(frame) >= stream.size()) return 0;
    return stream[static_cast<std::size_t>(frame)];
}

u32 ScoreBeforeStage(const StageArray<u32>& stageScore, i32 stage) {
    u32 total = 0;
    // Sums the stages before `stage`: stage 2 gives stageScore[0] + stageScore[1], and stage 0
    // gives 0.
    for (i32 s = 0; s < stage && s < kPlayableStages; ++s) total += stageScore[static_cast<std::size_t>(s)];
    return total;
}

u32 ComputeResultScore(const PlayRecord& record) {
    u32 total = 0;
    // Only the playable stages count towards the total.
    for (int s = 0; s < kPlayableStages; ++s) total += record.stageScore[s];
    return total;
}

// ---------------------------------------------------------------------------
// The header.

std::vector<u8> EncodeReplayHeader(const ReplayHeader& h) {
    // DecodeReplayHeader reads the fields in exactly this order, so the two must change together.
    std::vector<u8> bytes;
    bytes.reserve(kReplayHeaderSize);
    ByteWriter w(bytes);
    w.I32(h.version);
    for (u32 c : h.name) w.U32(c);
    w.I32(h.StartKind);
    w.I32(h.Difficulty);
    w.U32(h.score);
    for (u8 p : h.played) w.U8(p);
    for (u32 v : h.inputCount) w.U32(v);
    for (u32 v : h.stageScore) w.U32(v);
    for (u32 v : h.stageRank) w.U32(v);
    for (u32 v : h.livesAtStart) w.U32(v);
    for (u32 v : h.extendsAtStart) w.U32(v);
    for (u32 v : h.extendPointsAtStart) w.U32(v);
    for (u32 v : h.seed) w.U32(v);
    for (u8 f : h.storyFlags) w.U8(f);
    return bytes;
}

FileStatus DecodeReplayHeader(const u8* bytes, std::size_t size, const std::string& fileName, ReplayHeader& header) {
    // A short header fails before any field is read.
    if (size < kReplayHeaderSize) {
        return FileStatus::Failure(QuoteName(fileName) + ": replay header is truncated (" + std::to_string(size) +
                                   " of " + std::to_string(kReplayHeaderSize) + " bytes)");
    }
    // The reader sees only the header's bytes.
    ByteReader r(bytes, kReplayHeaderSize);
    ReplayHeader h;
    h.version = r.I32();
    // The version is checked before anything else, so a foreign file fails with this message.
    if (h.version != kReplayVersion) {
        return FileStatus::Failure(QuoteName(fileName) + ": not a replay file (version " + std::to_string(h.version) +
                                   ", expected " + std::to_string(kReplayVersion) + ")");
    }
    for (u32& c : h.name) c = r.U32();
    h.StartKind = r.I32();
    h.Difficulty = r.I32();
    h.score = r.U32();
    for (u8& p : h.played) p = r.U8();
    for (u32& v : h.inputCount) v = r.U32();
    for (u32& v : h.stageScore) v = r.U32();
    for (u32& v : h.stageRank) v = r.U32();
    for (u32& v : h.livesAtStart) v = r.U32();
    for (u32& v : h.extendsAtStart) v = r.U32();
    for (u32& v : h.extendPointsAtStart) v = r.U32();
    for (u32& v : h.seed) v = r.U32();
    for (u8& f : h.storyFlags) f = r.U8();
    // On failure `header` is left untouched; it is assigned only once every field is in range.
    const std::string outside = FirstValueOutOfRange(h);
    if (!outside.empty()) {
        return FileStatus::Failure(QuoteName(fileName) + ": not a replay the game wrote (" + outside + ")");
    }
    header = h;
    return FileStatus::Success();
}

void ClampReplayHeader(ReplayHeader& h) {
    // Only the difficulty, start kind, stage ranks and name characters are clamped here; the
    // decoder's range check refuses any other value outside its range.
    h.Difficulty = ClampTo<i32>(h.Difficulty, 0, kDifficultyCount - 1);
    h.StartKind = ClampTo<i32>(h.StartKind, 0, 2);
    for (u32& r : h.stageRank) r = std::min(r, kMaxStageRank);
    for (u32& c : h.name) c = ClampNameCharacter(c);
}

// ---------------------------------------------------------------------------
// Names and numbers.

std::string ReplayFileName(i32 number) {
    char buffer[48];
    // Number 7 gives "<folder>/vosket007.rpl"; numbers above 999 get more digits.
    std::snprintf(buffer, sizeof buffer, "%s/vosket%03d.rpl", kReplayFolder, number);
    return buffer;
}

i32 FindFreeReplayNumber(std::string* path, const std::string& baseDir) {
    for (i32 n = 0; n < kReplayNumberCount; ++n) {
        const std::string candidate = JoinShellPath(baseDir, ReplayFileName(n));
        std::error_code ec;
        // Anything under the name (even a file we cannot read) keeps its number.
        const auto status = std::filesystem::symlink_status(candidate, ec);
        if (status.type() == std::filesystem::file_type::not_found) {
            if (path) *path = candidate;
            return n;
        }
    }
    // Every number is taken: the path is emptied and kReplayNumberCount is returned.
    if (path) path->clear();
    return kReplayNumberCount;
}

// ---------------------------------------------------------------------------
// Saving.

ReplayHeader MakeReplayHeader(const PlayRecord& record, const ReplayRunInfo& run) {
    ReplayHeader h;
    h.Difficulty = run.Difficulty;
    h.StartKind = run.StartKind;
    h.version = kReplayVersion;
    h.score = run.score;
    for (int s = 0; s < kStageSlots; ++s) {
        h.played[s] = record.played[s];
        h.stageScore[s] = record.stageScore[s];
        h.stageRank[s] = record.stageRank[s];
        const std::size_t length = record.input[s].size();
        // The count comes from the stream's actual length and saturates at the largest u32.
        h.inputCount[s] = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(length);
        h.extendsAtStart[s] = record.extendsAtStart[s];
        h.extendPointsAtStart[s] = record.extendPointsAtStart[s];
        h.livesAtStart[s] = record.livesAtStart[s];
        h.seed[s] = record.seed[s];
    }
    h.storyFlags = run.storyFlags;
    h.name = run.name;
    return h;
}

std::string FormatAscTime(const std::tm& t) {
    static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buffer[96];
    // Weekday and month are clamped so that they always index the tables. The day is padded to
    // width 3, and the line ends in '\n'.
    std::snprintf(buffer, sizeof buffer, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[ClampTo(t.tm_wday, 0, 6)],
                  kMonths[ClampTo(t.tm_mon, 0, 11)], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
    return buffer;
}

std::string BuildReplaySummary(const ReplayHeader& h, std::string_view applicationName, const std::tm& localTime) {
    // The text is built with '\n' and converted to CRLF at the end; the marks and the closing note
    // go through ShellTextToSjis.
    const std::string hyphens = std::string(75, '-') + "\n";
    const std::string square = ShellTextToSjis("■");
    const std::string star = ShellTextToSjis("★");
    const std::string dot = ShellTextToSjis("・");

    std::string text;
    text += "\n";
    text += hyphens;
    text += square;
    text += applicationName;
    text += square + "\n";
    text += "\n";
    text += "Name:\n\t";
    for (u32 c : h.name) text.push_back(NameCharacterAt(c));
    text += "\n";
    text += "Time:\n";
    text += '\t';
    text += FormatAscTime(localTime);
    text += '\n';
    text += "Difficulty:\n";
    // Any difficulty other than easy or normal is printed as HARD.
    if (h.Difficulty == kDifficultyEasy) {
        text += "\tEASY\n";
    } else if (h.Difficulty == kDifficultyNormal) {
        text += "\tNORMALY\n";
    } else {
        text += "\tHARD\n";
    }
    text += "Score:\n";
    for (int s = 0; s < kPlayableStages; ++s) {
        text += Printf("\tStage%d:%10d point\t", s + 1, static_cast<i32>(h.stageScore[s]));
        // Writes kMaxStageRank marks: a star for each r up to the stage's rank, then dots. For
        // example, rank 2 gives two stars followed by dots.
        for (u32 r = 1; r <= kMaxStageRank; ++r) text += r <= h.stageRank[s] ? star : dot;
        text += "\n";
    }
    text += "\n";
    text += Printf("\ttotal :%10d point\n", static_cast<i32>(h.score));
    text += "\n";
    text += hyphens;
    text += ShellTextToSjis(
        "※注意　：このファイルを保存し直すとデータが破損する場合があります。\n"
        "　　　　　保存は行わないでください。\n");
    return ToCrlf(text);
}

std::vector<u8> EncodeReplayFile(const ReplayHeader& header, const PlayRecord& record, std::string_view applicationName,
                                 const std::tm& localTime) {
    // Each stage contributes exactly header.inputCount[s] words, so the file's layout follows the
    // header even when the record differs.
    std::vector<u8> bytes = EncodeReplayHeader(header);
    ByteWriter w(bytes);
    for (int s = 0; s < kStageSlots; ++s) {
        const auto& stream = record.input[s];
        const std::size_t count = std::min<std::size_t>(stream.size(), header.inputCount[s]);
        for (std::size_t i = 0; i < count; ++i) w.U16(stream[i]);
        // A header that promises more words than the record holds gets no input.
        for (std::size_t i = count; i < header.inputCount[s]; ++i) w.U16(0);
    }
    w.Text(BuildReplaySummary(header, applicationName, localTime));
    return bytes;
}

// Replaces the source; an empty source brings back the system clock.
void SetReplayTimeSource(LocalTimeSource source) { TimeSource() = std::move(source); }

std::tm ReplayLocalTime() {
    // A set source overrides the clock, which allows the summary time to be fixed.
    if (TimeSource()) return TimeSource()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

SaveReplayResult SaveReplay(const PlayRecord& record, const ReplayRunInfo& run, std::string_view applicationName,
                            const std::string& baseDir) {
    SaveReplayResult result;
    std::error_code ec;
    // Errors are ignored here; if the folder still does not exist, the write fails below.
    std::filesystem::create_directories(JoinShellPath(baseDir, kReplayFolder), ec);
    std::string path;
    const i32 number = FindFreeReplayNumber(&path, baseDir);
    if (number >= kReplayNumberCount) {
        result.status = FileStatus::Failure(
            "the replay folder is full (numbers 0 to 998 are all taken); the replay was not "
            "saved");
        return result;
    }
    const ReplayHeader header = MakeReplayHeader(record, run);
    const std::vector<u8> bytes = EncodeReplayFile(header, record, applicationName, ReplayLocalTime());
    // The number and path are filled in only when the write succeeds.
    result.status = WriteFileReplacing(path, bytes);
    if (result.status) {
        result.number = number;
        result.path = path;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Reading.

FileStatus ReadReplayFile(const std::string& path, ReplayHeader& header, PlayRecord& record) {
    platform::FileOpenError error;
    // The file is opened through platform::OpenRegularFile and closed whatever the stream reading
    // returns.
    std::FILE* f = platform::OpenRegularFile(path, &error);
    if (!f) return FileStatus::Failure("cannot read " + QuoteName(path) + ": " + error.reason);
    FileStatus status = ReadReplayStream(f, path, header, record);
    std::fclose(f);
    return status;
}

FileStatus ReadReplayStream(std::FILE* f, const std::string& path, ReplayHeader& header, PlayRecord& record) {
    // When the size cannot be found it stays 0, so no words are taken and every stage with a count
    // reads as short.
    u64 fileSize = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long end = std::ftell(f);
        if (end > 0) fileSize = static_cast<u64>(end);
    }
    std::fseek(f, 0, SEEK_SET);

    std::vector<u8> head(kReplayHeaderSize);
    const std::size_t headRead = std::fread(head.data(), 1, head.size(), f);
    ReplayHeader h;
    // headRead may be less than the header's size, and the decoder then reports the truncation.
    FileStatus status = DecodeReplayHeader(head.data(), headRead, path, h);
    if (!status) return status;

    // The streams: never more words than the file holds behind the header
    // (and none above the game's limit, which the header's check refused).
    u64 wordsLeft = fileSize > kReplayHeaderSize ? (fileSize - kReplayHeaderSize) / 2 : 0;
    u64 wordsCounted = 0;
    PlayRecord loaded;
    std::string shortStages;
    std::vector<u8> buffer;
    for (int s = 0; s < kStageSlots; ++s) {
        // Example: counts of 300 and 300 with 500 words left. Stage 0 takes 300, leaving 200.
        // Stage 1 takes 200, is 100 short, gets count 200, and leaves 0.
        const u64 want = h.inputCount[s];
        wordsCounted += want;
        const u64 take = std::min(want, wordsLeft);
        buffer.resize(static_cast<std::size_t>(take) * 2);
        const std::size_t got = take ? std::fread(buffer.data(), 1, buffer.size(), f) : 0;
        const std::size_t words = got / 2;
        auto& stream = loaded.input[s];
        stream.resize(words);
        for (std::size_t i = 0; i < words; ++i) {
            stream[i] = static_cast<u16>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
        }
        // A short read ends all further reading: every later stage gets nothing.
        wordsLeft = words < take ? 0 : wordsLeft - take;
        if (words < want) {
            if (!shortStages.empty()) shortStages += ", ";
            shortStages += std::to_string(s) + " (" + std::to_string(words) + " of " + std::to_string(want) + " words)";
            // The header's count is lowered to what was actually read.
            h.inputCount[s] = static_cast<u32>(words);
        }
    }

    // Clamped after reading, so the copy into `loaded` below holds the clamped ranks.
    ClampReplayHeader(h);
    for (int s = 0; s < kStageSlots; ++s) {
        loaded.played[s] = h.played[s];
        loaded.extendsAtStart[s] = h.extendsAtStart[s];
        loaded.extendPointsAtStart[s] = h.extendPointsAtStart[s];
        loaded.livesAtStart[s] = h.livesAtStart[s];
        loaded.stageScore[s] = h.stageScore[s];
        loaded.seed[s] = h.seed[s];
        loaded.stageRank[s] = h.stageRank[s];
    }
    // The counts should end where the text begins. A file whose counts run
    // into the text (its bytes then play as input) or stop short of it plays
    // as its counts say, with a note.
    std::string notes;
    if (!shortStages.empty()) {
        notes =
            QuoteName(path) + ": input ends early in stage " + shortStages + "; the missing frames play as no input";
    }
    u64 summaryAt = 0;
    // The text should start at header size + 2 × the original counts. When no summary start is
    // found there is no note.
    if (FindSummaryStart(f, fileSize, summaryAt) && summaryAt != kReplayHeaderSize + 2 * wordsCounted) {
        const u64 between = summaryAt - kReplayHeaderSize;
        notes += (notes.empty() ? QuoteName(path) + ": " : std::string("; ")) + "its input counts (" +
                 std::to_string(wordsCounted) + " words) do not fit the file, which holds " +
                 std::to_string(between / 2) + (between % 2 ? " words and a byte" : " words") +
                 " between its header and the text it ends with; it plays as the counts say";
    }
    // Outputs are assigned only on success, with any notes carried in the success status.
    header = h;
    record = std::move(loaded);
    return FileStatus::Success(notes);
}

ReplayScan ScanReplayFolder(const std::string& baseDir) {
    namespace fs = std::filesystem;
    ReplayScan scan;
    const std::string folder = JoinShellPath(baseDir, kReplayFolder);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A folder that cannot be opened yields an empty scan.
    if (ec) return scan;  // no folder: no replays

    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        // Only regular files whose names end in ".rpl", in any letter case, are listed.
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (name.size() < 4) continue;
        std::string extension = name.substr(name.size() - 4);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != ".rpl") continue;
        names.push_back(std::move(name));
    }
    // Sorted by name, so the numbered files come in number order.
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        // Stops once kReplayListLimit files have been accepted; rejected files do not count
        // towards the limit.
        if (scan.headers.size() >= kReplayListLimit) break;
        const std::string path = JoinShellPath(folder, name);
        std::vector<u8> bytes;
        // Only the header's bytes are read, since the list needs nothing more.
        FileStatus status = ReadFileBytes(path, kReplayHeaderSize, bytes);
        ReplayHeader header;
        if (status) status = DecodeReplayHeader(bytes.data(), bytes.size(), path, header);
        if (!status) {
            scan.rejected.push_back(status.message);
            continue;
        }
        // The list holds clamped headers, and paths are pushed in step with them.
        ClampReplayHeader(header);
        scan.headers.push_back(header);
        scan.paths.push_back(path);
    }
    return scan;
}

std::vector<std::string> ScanReplayFiles(const std::string& baseDir) {
    ReplayScan scan = ScanReplayFolder(baseDir);
    // Both lists are replaced even when the scan finds nothing; the rejection messages go to the
    // caller.
    g_ReplayList = std::move(scan.headers);
    g_ReplayPathList = std::move(scan.paths);
    return scan.rejected;
}

FileStatus LoadReplay(i32 index, PlayRecord& record, ReplayHeader& header) {
    // Checked against the path list that ScanReplayFiles filled.
    if (index < 0 || static_cast<std::size_t>(index) >= g_ReplayPathList.size()) {
        return FileStatus::Failure("no replay at list entry " + std::to_string(index) + " (" +
                                   std::to_string(g_ReplayPathList.size()) + " listed)");
    }
    return ReadReplayFile(g_ReplayPathList[static_cast<std::size_t>(index)], header, record);
}

ReplayPlaybackStart PrepareReplayPlayback(const ReplayHeader& header, i32 stageIndex) {
    ReplayPlaybackStart start;
    start.Difficulty = ClampTo<i32>(header.Difficulty, 0, kDifficultyCount - 1);
    start.StartKind = ClampTo<i32>(header.StartKind, 0, 2);
    start.StageIndex = ClampTo<i32>(stageIndex, 0, kPlayableStages - 1);
    start.GameMode = kGameModeReplay;
    start.StoryFlags = header.storyFlags;
    // The run score is the total of the stages before the chosen one, so playback from stage 2
    // starts with stages 0 and 1 already counted.
    start.RunScore = ScoreBeforeStage(header.stageScore, start.StageIndex);
    return start;
}

// `record` and `start` are changed only when the file reads and its demo stage was played.
FileStatus LoadDemoReplay(PlayRecord& record, ReplayPlaybackStart& start, const std::string& baseDir) {
    const std::string path = JoinShellPath(baseDir, kDemoReplayFile);
    ReplayHeader header;
    PlayRecord loaded;
    FileStatus status = ReadReplayFile(path, header, loaded);
    if (!status) return status;
    if (header.played[kDemoStageIndex] == 0) {
        return FileStatus::Failure(QuoteName(path) + ": stage index " + std::to_string(kDemoStageIndex) +
                                   " was not played, so there is nothing to demonstrate");
    }
    start = PrepareReplayPlayback(header, kDemoStageIndex);
    // Replaces the replay mode set by PrepareReplayPlayback.
    start.GameMode = kGameModeDemo;
    record = std::move(loaded);
    return status;
}
