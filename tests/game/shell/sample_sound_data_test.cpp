// The generated sample data: the manifest lists every effect and track the
// game asks for, and the archives the generator wrote hold them all and play.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "game/shell/music.h"
#include "game/shell/save_files.h"
#include "game/shell/sound_effects.h"
#include "platform/music_player.h"
#include "tests/game/shell/sound_test_support.h"

namespace {

using namespace sound_test;

// Folder the generator writes vsk5.dat and vsk6.dat into; the tests read the archives from here
// and load the effects with it as the current folder.
const std::filesystem::path kBuildDir = TOLVARIN_BUILD_DIR;

// One manifest row: the first three tab fields give archive, name and kind, and fields from the
// sixth on that hold '=' become params (key before the first '=', value after).
struct Line {
    std::string archive, name, kind;
    std::map<std::string, std::string> params;
};

// Rows that are empty, start with '#' or have under five fields are skipped; a missing file only
// fails the expectation and yields no rows.
std::vector<Line> ReadManifest() {
    std::ifstream in(std::string(TOLVARIN_SOURCE_DIR) + "/tools/sampledata/manifest.tsv");
    EXPECT_TRUE(in.good());
    std::vector<Line> lines;
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(text);
        std::string field;
        while (std::getline(ss, field, '\t')) f.push_back(field);
        if (f.size() < 5) continue;
        Line l{f[0], f[1], f[2], {}};
        for (std::size_t i = 5; i < f.size(); ++i) {
            const auto eq = f[i].find('=');
            // A key seen twice keeps its last value; a field with no '=' is dropped.
            if (eq != std::string::npos) l.params[f[i].substr(0, eq)] = f[i].substr(eq + 1);
        }
        lines.push_back(l);
    }
    return lines;
}

// ASCII only: the effect archive's names are matched in upper case, so "hit" is looked up as
// "HIT".
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

TEST(SampleSoundData, ManifestListsEveryEffectAndTrack) {
    const auto lines = ReadManifest();
    std::set<std::string> effects;
    std::map<std::string, Line> tracks;
    for (const Line& l : lines) {
        if (l.kind == "effect") {
            EXPECT_EQ(l.archive, "vsk6.dat") << l.name;
            // insert returns false for a name already in the set, so a repeated effect row fails
            // here.
            EXPECT_TRUE(effects.insert(l.name).second) << "listed twice: " << l.name;
        }
        if (l.kind == "track") {
            EXPECT_EQ(l.archive, "vsk5.dat") << l.name;
            tracks[l.name] = l;
        }
    }
    for (const SoundEffectDefinition& d : SoundEffectTable) EXPECT_TRUE(effects.count(d.entry)) << d.entry;
    EXPECT_EQ(effects.size(), 36u);  // 37 effects, one entry shared
    // Track 0 is not compared with the manifest; names are zero-padded, so 7 gives "track07".
    for (i32 t = 1; t < kMusicTrackCount; ++t) {
        char name[16];
        std::snprintf(name, sizeof name, "track%02d", t);
        ASSERT_TRUE(tracks.count(name)) << name;
        const Line& l = tracks[name];
        // Base 0 takes both "0x1A2B" and decimal; at() throws if the row lacks the key, failing
        // the test.
        EXPECT_EQ(std::stoull(l.params.at("offset"), nullptr, 0), MusicTrackTable[t].offset) << name;
        EXPECT_EQ(std::stoull(l.params.at("size"), nullptr, 0), MusicTrackTable[t].size) << name;
    }
}

TEST(SampleSoundData, EffectArchiveHoldsEveryNameWithDistinctSounds) {
    const std::vector<u8> bytes = ReadFile(kBuildDir / "vsk6.dat");
    ASSERT_FALSE(bytes.empty()) << "the generator did not write vsk6.dat";
    std::map<std::string, std::vector<u8>> entries;
    std::size_t pos = 0;
    // Little-endian read: bytes 34 12 00 00 give 0x1234. The top byte is widened first so that
    // shifting it by 24 stays unsigned.
    const auto u32At = [&](std::size_t p) {
        return static_cast<u32>(bytes[p] | (bytes[p + 1] << 8) | (bytes[p + 2] << 16) |
                                (static_cast<u32>(bytes[p + 3]) << 24));
    };
    // Each entry is a 4-byte data size, a NUL-ended name, a 4-byte format size, that many format
    // bytes, then the data.
    while (pos < bytes.size()) {
        ASSERT_LE(pos + 4, bytes.size());
        const u32 dataSize = u32At(pos);
        pos += 4;
        std::string name;
        while (pos < bytes.size() && bytes[pos] != 0) name.push_back(static_cast<char>(bytes[pos++]));
        // Steps over the NUL; a name that runs to the end puts pos past the bytes, which the next
        // check catches.
        ++pos;
        ASSERT_LE(pos + 4, bytes.size());
        const u32 formatSize = u32At(pos);
        EXPECT_EQ(formatSize, 18u) << name;
        pos += 4 + formatSize;
        ASSERT_LE(pos + dataSize, bytes.size()) << name;
        // A repeated name overwrites, so the count below is of distinct names.
        entries[name] = std::vector<u8>(bytes.begin() + pos, bytes.begin() + pos + dataSize);
        pos += dataSize;
    }
    EXPECT_EQ(entries.size(), 36u);
    for (const SoundEffectDefinition& d : SoundEffectTable) EXPECT_TRUE(entries.count(Upper(d.entry))) << d.entry;
    // Kept as strings: a set of byte vectors makes GCC 12's optimizer warn
    // (-Wstringop-overread) of a comparison that cannot read past them.
    std::set<std::string> distinct;
    for (const auto& [name, data] : entries) {
        EXPECT_GT(data.size(), 100u) << name;
        // Two entries with identical bytes make insert return false.
        EXPECT_TRUE(distinct.insert(std::string(data.begin(), data.end())).second)
            << name << " sounds like another entry";
    }
}

TEST(SampleSoundData, GameLoadsEveryEffectFromTheGeneratedArchive) {
    // Null output lets the test render samples without a sound device; Device is set back at the
    // end.
    platform::SetAudioOutputMode(platform::AudioOutputMode::Null);
    g_ConfigData = DefaultConfigData();
    {
        ScopedCurrentDir cd(kBuildDir);
        InitializeSoundEffects();
        LoadSoundEffects();
    }
    // Each effect must have a handle of zero or more after loading.
    for (i32 n = 0; n < kSoundEffectCount; ++n) EXPECT_GE(SoundEffectHandles[n], 0) << SoundEffectTable[n].entry;
    RearmSoundEffectGates();
    PlaySoundEffect(8);
    bool heard = false;
    // Any nonzero sample in 2000 rendered left samples counts as heard.
    for (i16 v : RenderLeft(2000)) heard = heard || v != 0;
    EXPECT_TRUE(heard);
    FinalizeSoundEffects();
    platform::SetAudioOutputMode(platform::AudioOutputMode::Device);
}

TEST(SampleSoundData, EveryNonEmptyTrackPlays) {
    platform::SetAudioOutputMode(platform::AudioOutputMode::Null);
    ASSERT_TRUE(platform::InitializeMusicPlayer());
    const std::string path = (kBuildDir / "vsk5.dat").string();
    const std::vector<u8> archive = ReadFile(path);
    int oggTracks = 0;
    for (i32 t = 1; t < kMusicTrackCount; ++t) {
        SCOPED_TRACE(testing::Message() << "track " << t);
        const MusicTrack& m = MusicTrackTable[t];
        // Widening before adding keeps offset plus size from wrapping, so a table entry past the
        // end fails here.
        ASSERT_LE(static_cast<std::size_t>(m.offset) + m.size, archive.size());
        // Counted by the four-byte "OggS" tag at the track's start.
        if (m.size >= 4 && std::memcmp(archive.data() + m.offset, "OggS", 4) == 0) ++oggTracks;
        // Silent tracks (size 0) are silence by intent: nothing is said.
        testing::internal::CaptureStderr();
        platform::MusicInstance* inst = platform::CreateMusicInstanceFromFile(path, m.offset, m.size, 1);
        inst->WaitUntilDecoded();
        // Decoding must write nothing to stderr.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(inst->IsSilent(), m.size == 0);
        inst->Play(-1, 0);
        int loud = 0;
        // Over 44100 left samples, a sample counts as loud beyond ±1000; a non-empty track needs
        // more than 1000 of them.
        for (i16 v : RenderLeft(44100)) loud += v > 1000 || v < -1000;
        if (m.size != 0) {
            EXPECT_GT(loud, 1000);
        }
        inst->Release();
    }
    // A real Ogg Vorbis stream among them, so the Ogg road is played.
    EXPECT_GE(oggTracks, 1);
    // The player is shut down before output goes back to the device.
    platform::UninitializeMusicPlayer();
    platform::SetAudioOutputMode(platform::AudioOutputMode::Device);
}

}  // namespace
