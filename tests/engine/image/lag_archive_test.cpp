/*
 * Tests the LAG image archive: building, reading, listing and checking archives, converting
 * between pixel layouts, and loading entries into an Image, directly or through the decode-ahead
 * queue. Each test builds archives in memory with LagBuildArchive from entries whose pixels are a
 * seeded 8888 pattern converted into the wanted layout. It writes them into a temporary folder and
 * reads them back through LagReadEntry, Image::ImageLoadLag, LagListEntries or LagCheckArchive.
 * Damage cases patch little-endian 32-bit fields at offsets built from an 8-byte archive header
 * and 32-byte entry headers (16-byte name, width at 16, height at 20, format at 24, stored size at
 * 28).
 */
#include "engine/image/lag_archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/image/image.h"
#include "engine/image/prefetch.h"
#include "tests/support/temp_dir.h"

namespace {

// Deterministic bytes, 4 per pixel, that differ by seed; for example seed 1 gives byte 0 = 1 and
// byte 1 = (37 + 1) ^ 0 = 38.
std::vector<u8> Pixels8888(i32 width, i32 height, u32 seed) {
    std::vector<u8> p(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<u8>((i * 37 + seed) ^ (i >> 5));
    return p;
}

// Makes the pattern in layout 8888, then converts it into the requested format, so e.pixels is
// exactly what a reader of that format should give back.
LagWriteEntry Entry(const std::string& name, i32 width, i32 height, i32 format, u32 seed = 1) {
    LagWriteEntry e;
    e.name = name;
    e.width = width;
    e.height = height;
    e.format = format;
    std::vector<u8> bgra = Pixels8888(width, height, seed);
    e.pixels.resize(LagDataSize(width, height, format));
    LagConvertPixels(width, height, kLagLayout8888, bgra.data(), format, e.pixels.data(), nullptr);
    return e;
}

// Writes v little-endian at bytes[at..at+3]; the caller must keep that range inside the vector.
void PutU32(std::vector<u8>& bytes, std::size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<u8>(v >> (8 * i));
}

// Write opens with truncation, so a loop reusing one name replaces the file each pass; the stream
// closes before the path is returned, so the bytes are on disk when it is read.
class LagArchiveTest : public ::testing::Test {
protected:
    std::string Write(const std::vector<u8>& bytes, const std::string& name = "test.dat") {
        std::string path = (dir_.path() / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    testing_support::TempDir dir_;
};

// Formats 0 to 7 cover all four layouts, raw and compressed, with widths 5 to 12 so that every
// entry's size differs.
TEST_F(LagArchiveTest, ReadsRawAndCompressedEntriesOfEveryLayout) {
    std::vector<LagWriteEntry> entries;
    for (i32 format = 0; format < 8; ++format) {
        entries.push_back(Entry("pic" + std::to_string(format), 5 + format, 3, format, format));
    }
    const std::string path = Write(LagBuildArchive(entries));
    for (const LagWriteEntry& e : entries) {
        i32 width = 0, height = 0, format = -1;
        std::vector<u8> data;
        LagResult result;
        // The returned size is the byte count of the entry's own format, after decompression for
        // formats 4 to 7.
        const u64 size = LagReadEntry(path.c_str(), e.name.c_str(), &width, &height, &data, &format, nullptr, &result);
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(size, e.pixels.size());
        EXPECT_EQ(width, e.width);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(format, e.format);
        EXPECT_EQ(data, e.pixels) << e.name;
    }
}

// Format 5 is layout 1 (8888) compressed, so the loaded 4 x 2 image must hold the original pattern
// unchanged, with a pitch of 4 x 4 = 16.
TEST_F(LagArchiveTest, ImageLoadLagLowerCasesTheRequestAndConvertsTo32Bits) {
    const std::string path = Write(LagBuildArchive({Entry("side", 4, 2, 5, 9)}));
    Image* image = CreateImage();
    ASSERT_NE(image, nullptr);
    // The request "SiDE" is lowered before matching, so it finds the stored "side".
    EXPECT_EQ(image->ImageLoadLag(path.c_str(), "SiDE", nullptr), nullptr);
    i32 width = 0, height = 0, pitch = 0;
    u8* pixels = nullptr;
    image->ImageGetSize(&width, &height);
    image->ImageGetPixels(&pixels, &pitch);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pitch, 16);
    ASSERT_NE(pixels, nullptr);
    const std::vector<u8> expected = Pixels8888(4, 2, 9);
    EXPECT_EQ(0, std::memcmp(pixels, expected.data(), expected.size()));
    // Null out-pointers must be accepted without a crash.
    image->ImageGetSize(nullptr, nullptr);
    image->ImageGetPixels(nullptr, nullptr);
    // Release returns 0 once the last reference is gone.
    EXPECT_EQ(image->Release(), 0);
}

TEST_F(LagArchiveTest, StoredNamesAreNotLowerCased) {
    // Names are stored in lower case; an upper-case stored name is unreachable.
    const std::string path = Write(LagBuildArchive({Entry("Side", 1, 1, 1)}));
    Image image;
    const char* error = image.ImageLoadLag(path.c_str(), "Side", nullptr);
    ASSERT_NE(error, nullptr);
    // rfind(prefix, 0) == 0 holds only when the text starts with kLagLoadError.
    EXPECT_EQ(std::string(error).rfind(kLagLoadError, 0), 0u) << error;
    EXPECT_FALSE(image.HasPixels());
}

TEST_F(LagArchiveTest, MissingArchiveHeaderOrEntryReadAsTheLagError) {
    const std::string good = Write(LagBuildArchive({Entry("one", 2, 2, 1)}), "good.dat");
    std::vector<u8> badMagic = LagBuildArchive({Entry("one", 2, 2, 1)});
    // Byte 2 is part of the "LAG" magic at the start of the header.
    badMagic[2] = 'X';
    const std::string bad = Write(badMagic, "bad.dat");
    struct Case {
        std::string path;
        const char* entry;
        const char* detail;
    } cases[] = {
        {(dir_.path() / "absent.dat").string(), "one", "cannot open"},
        {bad, "one", "not a LAG archive"},
        {good, "two", "entry \"two\" not found"},
        {good, "", "entry \"\" not found"},
        {good, "one_longer_than_sixteen_bytes", "not found"},
    };
    for (const Case& c : cases) {
        Image image;
        const char* error = image.ImageLoadLag(c.path.c_str(), c.entry, nullptr);
        ASSERT_NE(error, nullptr) << c.entry;
        const std::string text = error;
        EXPECT_EQ(text.rfind(kLagLoadError, 0), 0u) << text;
        EXPECT_NE(text.find(c.detail), std::string::npos) << text;
        // The last LAG error must hold the same text that the failed load returned.
        EXPECT_STREQ(ImageLastLagError(), error);
        EXPECT_FALSE(image.HasPixels());
    }
}

TEST_F(LagArchiveTest, NamesCompareWithinTheirSixteenBytes) {
    // A full 16-byte name has no terminator inside the field.
    std::vector<u8> bytes = LagBuildArchive({Entry("abcdefghijklmnop", 1, 1, 1, 3), Entry("abc", 1, 1, 1, 4)});
    const std::string path = Write(bytes);
    Image image;
    // The upper-case request is lowered and matches all 16 bytes. The 17-byte request and the
    // 15-byte prefix both fail, because a match has to end exactly where the stored field ends.
    EXPECT_EQ(image.ImageLoadLag(path.c_str(), "ABCDEFGHIJKLMNOP", nullptr), nullptr);
    EXPECT_NE(image.ImageLoadLag(path.c_str(), "abcdefghijklmnopq", nullptr), nullptr);
    EXPECT_NE(image.ImageLoadLag(path.c_str(), "abcdefghijklmno", nullptr), nullptr);
    EXPECT_EQ(image.ImageLoadLag(path.c_str(), "abc", nullptr), nullptr);
}

TEST_F(LagArchiveTest, FirstEntryOfANameWins) {
    const std::string path = Write(LagBuildArchive({Entry("dup", 1, 1, 1, 1), Entry("dup", 2, 1, 1, 2)}));
    i32 width = 0;
    // 4 bytes is one 1 x 1 pixel of format 1, and width 1 confirms that the earlier duplicate was
    // the one read.
    EXPECT_EQ(LagReadEntry(path.c_str(), "dup", &width, nullptr, nullptr, nullptr, nullptr, nullptr), 4u);
    EXPECT_EQ(width, 1);
}

// Hostile headers: each damages the second entry of a small archive. The
// first entry still loads; the damaged one fails with its name in the text.
TEST_F(LagArchiveTest, DamagedEntriesAreRejectedByName) {
    const std::vector<u8> base = LagBuildArchive({Entry("first", 2, 2, 1), Entry("victim", 4, 4, 1)});
    // 8 archive-header bytes, plus 32 for the first entry's header, plus its 2 x 2 x 4 = 16 pixel
    // bytes.
    const std::size_t second = 8 + 32 + 16;  // the second entry's header
    // A 64 x 64 compressed victim, used by the cases that damage compressed data.
    const std::vector<u8> compressedBase = LagBuildArchive({Entry("first", 2, 2, 1), Entry("victim", 64, 64, 5)});
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        const char* detail;
    };
    std::vector<Case> cases;
    // Copies the base archive and overwrites a single field of the victim's header, so each case
    // carries exactly one fault.
    auto with = [&](const char* what, std::size_t field, u32 value, const char* detail) {
        std::vector<u8> b = base;
        PutU32(b, second + field, value);
        cases.push_back({what, b, detail});
    };
    with("zero width", 16, 0, "bad size 0 x 4");
    // 0xFFFFFFFF is read as a signed -1.
    with("negative height", 20, 0xFFFFFFFFu, "bad size 4 x -1");
    with("huge size", 16, 0x7FFFFFFF, "too large");
    // 4 x 0x40000001 = 4294967300, which exceeds 32 bits; wrapping it would give just 4, so the
    // size must be refused as too large.
    with("product overflowing 32 bits", 20, 0x40000001, "too large");
    with("unknown format", 24, 9, "unknown pixel format 9");
    // A 4 x 4 entry of 4-byte pixels needs 64 bytes, so 60 falls short.
    with("stored size short of the pixels", 28, 60, "stored size 60 is smaller than the 64 bytes");
    with("stored size past the end", 28, 1000, "past the end of the file");
    // Offset plus size exceeds 2^32 here, yet the entry must still be reported as running past the
    // end.
    with("stored size near 4 GiB", 28, 0xFFFFFFF0u, "past the end of the file");
    {
        std::vector<u8> b = base;
        // The victim is the last entry, so dropping the final byte cuts its data.
        b.resize(b.size() - 1);  // the data is one byte short
        cases.push_back({"truncated data", b, "past the end of the file"});
    }
    {
        std::vector<u8> b = compressedBase;
        b.resize(b.size() - 3);  // the stored size now runs past the end
        // Sets the stored size to what actually remains, so the header agrees with the file and
        // the failure comes from the compressed stream ending early.
        PutU32(b, second + 28, static_cast<u32>(b.size() - (second + 32)));
        cases.push_back({"truncated compressed data", b, "compressed data ends before"});
    }
    {
        std::vector<u8> b = compressedBase;
        // 2000 x 2000 pixels of 4 bytes need 16,000,000 bytes, more than the small stored stream
        // can decode to.
        PutU32(b, second + 16, 2000);
        PutU32(b, second + 20, 2000);
        cases.push_back({"compressed size beyond what the stream can hold", b, "cannot hold"});
    }
    // In every case the undamaged first entry still loads, and the victim fails with the prefix,
    // its quoted name and the case's detail, leaving no pixels.
    for (const Case& c : cases) {
        const std::string path = Write(c.bytes);
        Image image;
        EXPECT_EQ(image.ImageLoadLag(path.c_str(), "first", nullptr), nullptr) << c.what;
        Image victim;
        const char* error = victim.ImageLoadLag(path.c_str(), "victim", nullptr);
        ASSERT_NE(error, nullptr) << c.what;
        const std::string text = error;
        EXPECT_EQ(text.rfind(kLagLoadError, 0), 0u) << c.what << ": " << text;
        EXPECT_NE(text.find("\"victim\""), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.detail), std::string::npos) << c.what << ": " << text;
        EXPECT_FALSE(victim.HasPixels()) << c.what;
    }
}

// A lookup reads a partial entry header as the archive's end; the listing
// behind the start's check reads it as a cut file.
TEST_F(LagArchiveTest, PartialEntryHeaderEndsTheLookupAndFailsTheListing) {
    // The 10-byte tail is the start of a second entry header, whose name field begins "next".
    std::vector<u8> bytes = LagBuildArchive({Entry("first", 2, 2, 1)});
    const std::vector<u8> tail = {'n', 'e', 'x', 't', 0, 0, 0, 0, 1, 0};
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    const std::string path = Write(bytes);
    Image image;
    EXPECT_EQ(image.ImageLoadLag(path.c_str(), "first", nullptr), nullptr);
    const char* error = image.ImageLoadLag(path.c_str(), "next", nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("not found"), std::string::npos);
    std::vector<LagEntryInfo> listed;
    // The lookup above took the short tail as the end, whereas the listing fails on it while
    // keeping the one good entry it had already read.
    const LagResult r = LagListEntries(bytes.data(), bytes.size(), "mem", listed);
    EXPECT_EQ(r.status, LagStatus::kBadEntry);
    EXPECT_EQ(r.message, "mem: entry 2, the one after \"first\": its header is cut short (10 of 32 bytes)");
    EXPECT_EQ(listed.size(), 1u);
}

TEST_F(LagArchiveTest, ListEntriesReportsEachEntryAndTheFirstBadOne) {
    // The second "a" is left out of the listing, so only two entries come back.
    std::vector<u8> bytes = LagBuildArchive({Entry("a", 1, 2, 1), Entry("b", 3, 4, 6), Entry("a", 9, 9, 1)});
    std::vector<LagEntryInfo> listed;
    ASSERT_TRUE(LagListEntries(bytes.data(), bytes.size(), "mem", listed).ok());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_STREQ(listed[1].name, "b");
    EXPECT_EQ(listed[1].width, 3);
    EXPECT_EQ(listed[1].format, 6);
    // 8 + 32 + 8 (a's 1 x 2 x 4 pixel bytes) reaches b's header, and a further 16 + 8 reaches its
    // format field.
    PutU32(bytes, 8 + 32 + 8 + 16 + 8, 12);  // "b"'s format
    const LagResult r = LagListEntries(bytes.data(), bytes.size(), "mem", listed);
    EXPECT_EQ(r.status, LagStatus::kBadEntry);
    EXPECT_EQ(r.message, "mem: entry \"b\": unknown pixel format 12");
}

// The whole-file check behind the game's start: any archive a lookup could
// stumble over later is refused up front, with the archive's name.
TEST_F(LagArchiveTest, CheckArchiveRefusesMissingEmptyAndDamagedFiles) {
    const std::vector<u8> good = LagBuildArchive({Entry("a", 4, 4, 1), Entry("b", 8, 8, 5)});
    // The second argument, not the file path, prefixes every message.
    EXPECT_TRUE(LagCheckArchive(Write(good).c_str(), "vsk9.dat").ok());

    std::vector<u8> truncated = good;
    // "b" is the last entry, so cutting 10 bytes leaves its stored data running past the end.
    truncated.resize(good.size() - 10);  // "b"'s data runs past the end
    std::vector<u8> cutHeader = good;
    // 8 + 32 + 64 covers "a" completely, leaving 31 of the 32 bytes of b's header.
    cutHeader.resize(8 + 32 + 4 * 4 * 4 + 31);  // one byte short of "b"'s header
    // A second "a", never found by a lookup, whose data runs past the end.
    std::vector<u8> cutShadowed = LagBuildArchive({Entry("a", 4, 4, 1), Entry("b", 8, 8, 5), Entry("a", 2, 2, 1)});
    // The check reads every entry, even one that a lookup never reaches because an earlier "a"
    // shadows it.
    cutShadowed.pop_back();
    std::vector<u8> badFormat = good;
    // a's header starts at 8, and its format field lies 24 bytes in.
    PutU32(badFormat, 8 + 16 + 8, 9);  // "a"'s format
    std::vector<u8> badHeader = good;
    badHeader[0] = 'X';
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        LagStatus status;
        const char* detail;
    };
    const Case cases[] = {
        {"empty file", {}, LagStatus::kBadHeader, "not a LAG archive"},
        {"not an archive", badHeader, LagStatus::kBadHeader, "not a LAG archive"},
        {"header only", {'L', 'A', 'G', 0, 0, 0, 0, 0}, LagStatus::kBadHeader, "holds no images"},
        {"cut short", truncated, LagStatus::kBadEntry, "entry \"b\": data runs past the end"},
        {"cut in an entry header", cutHeader, LagStatus::kBadEntry,
         "entry 2, the one after \"a\": its header is cut short (31 of 32 bytes)"},
        {"a later entry of a name cut short", cutShadowed, LagStatus::kBadEntry, "entry \"a\": data runs past the end"},
        {"bad entry header", badFormat, LagStatus::kBadEntry, "entry \"a\": unknown pixel format 9"},
    };
    for (const Case& c : cases) {
        const LagResult r = LagCheckArchive(Write(c.bytes).c_str(), "vsk9.dat");
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.message.rfind("vsk9.dat: ", 0), 0u) << c.what << ": " << r.message;
        EXPECT_NE(r.message.find(c.detail), std::string::npos) << c.what << ": " << r.message;
    }
    const LagResult missing = LagCheckArchive((dir_.path() / "absent.dat").c_str(), "vsk9.dat");
    EXPECT_EQ(missing.status, LagStatus::kCannotOpen);
    // A missing file gives kCannotOpen, with the system's error text after "cannot open: ".
    EXPECT_EQ(missing.message, "vsk9.dat: cannot open: No such file or directory");
}

// An entry whose width or height was made smaller than its data passes the
// check (it loads, and shows what its size covers) with a note naming it and
// the sizes; entries whose data fits their size say nothing, compressed ones
// of data that does not compress too.
TEST_F(LagArchiveTest, CheckArchiveNotesEntriesWhoseSizeDoesNotFitTheirData) {
    // "noise" is stored compressed though it does not compress.
    LagWriteEntry noise = Entry("noise", 16, 16, 5);
    // Random bytes do not compress, yet the case with fitting sizes expects no note for "noise".
    std::mt19937 random(3);
    for (u8& b : noise.pixels) b = static_cast<u8>(random());
    const std::vector<u8> good = LagBuildArchive({Entry("raw", 4, 4, 1), Entry("packed", 64, 64, 5), noise});
    // Past the 8-byte archive header, raw's 32-byte header and its 4 x 4 x 4 = 64 pixel bytes.
    const std::size_t packedAt = 8 + 32 + 4 * 4 * 4;
    // Reads packed's stored size little-endian from field 28, so the expected note can quote it.
    const u32 packedStored = static_cast<u32>(good[packedAt + 28] | (good[packedAt + 29] << 8) |
                                              (good[packedAt + 30] << 16) | (good[packedAt + 31] << 24));
    std::vector<u8> packedNarrow = good;
    // A width of 1 leaves 1 x 64 pixels, fewer than the stored stream decodes to.
    PutU32(packedNarrow, packedAt + 16, 1);  // "packed"'s width
    std::vector<u8> rawShort = good;
    // A height of 3 means 4 x 3 x 4 = 48 bytes, fewer than the 64 stored.
    PutU32(rawShort, 8 + 20, 3);  // "raw"'s height
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"sizes that fit", good, {}},
        {"a compressed entry's width made 1",
         packedNarrow,
         {"vsk9.dat: entry \"packed\": its " + std::to_string(packedStored) +
          " stored bytes are more than its 1 x 64 pixels take (at most 290 compressed); its size may be wrong, and "
          "the picture shows only what that size covers"}},
        {"an entry's height made smaller",
         rawShort,
         {"vsk9.dat: entry \"raw\": its 64 stored bytes are more than its 4 x 3 pixels take (48); its size may be "
          "wrong, and the picture shows only what that size covers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write(c.bytes);
        std::vector<std::string> notes;
        const LagResult r = LagCheckArchive(path.c_str(), "vsk9.dat", &notes);
        EXPECT_TRUE(r.ok()) << r.message;
        EXPECT_EQ(notes, c.notes);
        // The entries load as before.
        for (const char* name : {"raw", "packed", "noise"}) {
            Image image;
            EXPECT_EQ(image.ImageLoadLag(path.c_str(), name, nullptr), nullptr) << name;
        }
    }
}

// --- pixel layouts ---

std::vector<u8> Convert(i32 from, i32 to, const std::vector<u8>& in, i32 pixels) {
    // Converts a single row of `pixels` pixels; the output is sized by the target layout.
    std::vector<u8> out(LagDataSize(pixels, 1, to));
    LagConvertPixels(pixels, 1, from, in.data(), to, out.data(), nullptr);
    return out;
}

TEST(LagConvertPixels, LayoutFieldsAndScaling) {
    // Layout 0: bits 0-3 alpha, 4-7 red, 8-11 green, 12-15 blue.
    const std::vector<u8> w4444 = {0x2F, 0x85};  // blue 8, green 5, red 2, alpha 15
    // As a little-endian u16, 0x852F splits into alpha F, red 2, green 5, blue 8. Each 4-bit value
    // times 17 gives the 8888 bytes in blue, green, red, alpha order: 136, 85, 34, 255.
    EXPECT_EQ(Convert(0, 1, w4444, 1), (std::vector<u8>{136, 85, 34, 255}));
    EXPECT_EQ(Convert(4, 5, w4444, 1), (std::vector<u8>{136, 85, 34, 255}));  // n and n + 4 alike
    // 8 -> 4 bits truncates: 254 * 15 / 255 = 14.
    EXPECT_EQ(Convert(1, 0, {254, 255, 0, 17}, 1), (std::vector<u8>{0x01, 0xEF}));
    // 8 <-> 16 bits: 255 -> 65535, 1 -> 257; 65535 * 255 / 65535 and 256 -> 0.
    EXPECT_EQ(Convert(1, 2, {255, 1, 0, 128}, 1), (std::vector<u8>{0xFF, 0xFF, 0x01, 0x01, 0, 0, 0x80, 0x80}));
    // As 16-bit values, blue 65535 gives 255, green 256 gives 256 x 255 / 65535 = 0.99, which
    // truncates to 0, and red 255 also gives 0.
    EXPECT_EQ(Convert(2, 1, {0xFF, 0xFF, 0x00, 0x01, 0xFF, 0x00, 0, 0}, 1), (std::vector<u8>{255, 0, 0, 0}));
    // Floats: to 8 bits truncates value x 255; out-of-range and NaN clamp.
    auto floats = [](std::vector<f32> v) {
        std::vector<u8> b(v.size() * 4);
        std::memcpy(b.data(), v.data(), b.size());
        return b;
    };
    // 0.5 x 255 = 127.5 truncates to 127, and 0.999 x 255 = 254.745 truncates to 254.
    EXPECT_EQ(Convert(3, 1, floats({1.0f, 0.5f, 0.999f, 0.0f}), 1), (std::vector<u8>{255, 127, 254, 0}));
    EXPECT_EQ(Convert(3, 1, floats({2.0f, -1.0f, std::numeric_limits<f32>::quiet_NaN(), 1e30f}), 1),
              (std::vector<u8>{255, 0, 0, 255}));
    // 8-bit values become floats by multiplying by 1/255, matching the expected expressions bit
    // for bit.
    const std::vector<u8> f = Convert(1, 3, {255, 0, 51, 1}, 1);
    f32 back[4];
    std::memcpy(back, f.data(), 16);
    EXPECT_EQ(back[0], 255.0f * (1.0f / 255.0f));
    EXPECT_EQ(back[1], 0.0f);
    EXPECT_EQ(back[2], 51.0f * (1.0f / 255.0f));
}

TEST(LagDataSize, BytesPerPixelByLayout) {
    // 15 pixels at 2, 4, 8 and 16 bytes give 30, 60, 120 and 240 bytes for layouts 0, 1, 2 and 3.
    // Non-positive sizes give 0, and the 64-bit result holds 65536 x 65536 x 16 = 2^36.
    EXPECT_EQ(LagDataSize(3, 5, 0), 30u);
    EXPECT_EQ(LagDataSize(3, 5, 5), 60u);
    EXPECT_EQ(LagDataSize(3, 5, 2), 120u);
    EXPECT_EQ(LagDataSize(3, 5, 7), 240u);
    EXPECT_EQ(LagDataSize(0, 5, 1), 0u);
    EXPECT_EQ(LagDataSize(-3, 5, 1), 0u);
    EXPECT_EQ(LagDataSize(65536, 65536, 3), u64(1) << 36);
    EXPECT_FALSE(LagIsCompressed(3));
    // Only formats 4 to 7 count as compressed.
    EXPECT_TRUE(LagIsCompressed(4));
    EXPECT_TRUE(LagIsCompressed(7));
    EXPECT_FALSE(LagIsCompressed(8));
}

}  // namespace

namespace {

// The outcome of one load, with no error text when the load succeeded.
struct Loaded {
    std::string error;  // empty: loaded
    std::vector<u8> pixels;
    i32 width = 0, height = 0;
};

Loaded LoadEntry(const std::string& path, const char* name) {
    Loaded out;
    Image image;
    if (const char* error = image.ImageLoadLag(path.c_str(), name, nullptr)) {
        out.error = error;
        return out;
    }
    u8* pixels = nullptr;
    i32 pitch = 0;
    image.ImageGetPixels(&pixels, &pitch);
    image.ImageGetSize(&out.width, &out.height);
    // Copies pitch x height bytes, so any row padding is compared along with the pixels.
    out.pixels.assign(pixels, pixels + static_cast<std::size_t>(pitch) * out.height);
    return out;
}

// Entries decoded ahead load as the archive itself gives them: every layout,
// compressed or not, a damaged entry (its error from the load itself), and an
// archive rewritten after it was queued (read again).
TEST_F(LagArchiveTest, EntriesDecodedAheadLoadAsTheArchiveGivesThem) {
    std::vector<LagWriteEntry> entries;
    for (i32 format = 0; format < 8; ++format) {
        entries.push_back(Entry("pic" + std::to_string(format), 40 + format, 9, format, format));
    }
    std::vector<u8> bytes = LagBuildArchive(entries);
    const std::string path = Write(bytes);
    std::vector<std::string> names;
    for (const LagWriteEntry& e : entries) names.push_back(e.name);
    names.push_back("missing");

    // Loads with the queue switched off give the reference results for each name, including the
    // error for "missing".
    ImageUsePrefetch(false);
    std::vector<Loaded> direct;
    for (const std::string& n : names) direct.push_back(LoadEntry(path, n.c_str()));
    ImageUsePrefetch(true);

    // The taken counter is cumulative, so each check below compares differences from this starting
    // value.
    const u64 before = ImagePrefetchedTaken();
    ImagePrefetchLag(path.c_str(), names);
    ImageFinishPrefetch();
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const Loaded ahead = LoadEntry(path, names[i].c_str());
        EXPECT_EQ(ahead.error, direct[i].error);
        EXPECT_EQ(ahead.pixels, direct[i].pixels);
        EXPECT_EQ(ahead.width, direct[i].width);
    }
    // Only the eight real entries count as taken; the "missing" entry's error comes from the load
    // itself.
    EXPECT_EQ(ImagePrefetchedTaken() - before, entries.size());
    EXPECT_FALSE(direct.back().error.empty());

    // Queued, then the archive changes: the load reads the new one.
    ImagePrefetchLag(path.c_str(), {"PIC5"});
    ImageFinishPrefetch();
    entries[5] = Entry("pic5", 47, 9, 5, 99);
    Write(LagBuildArchive(entries));
    const Loaded changed = LoadEntry(path, "pic5");
    EXPECT_TRUE(changed.error.empty()) << changed.error;
    std::vector<u8> expected = Pixels8888(47, 9, 99);
    EXPECT_EQ(changed.pixels, expected);
    // The counter does not move, so the load read the rewritten archive rather than the stale
    // decoded entry.
    EXPECT_EQ(ImagePrefetchedTaken() - before, entries.size());
    ImageDropPrefetched();
}

}  // namespace
