/*
 * Checks the settings file (84 bytes) and the progress file (224 bytes) against their byte
 * layouts. It covers the defaults written into an empty folder, short files read as far as they go
 * with one stderr line, every field surviving encode and decode, saves that replace the whole
 * file, and values outside the game's ranges reported but kept. Each test runs with a fresh
 * temporary folder as the current directory, holding an empty "system" subfolder, and with both
 * globals reset. This is why the loaders' relative paths land there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "game/shell/save_files.h"
#include "platform/system.h"
#include "tests/support/temp_dir.h"

namespace {

// Returns the file's bytes exactly. A file that cannot be opened gives an empty vector, because
// the stream buffer reports end of input at once.
std::vector<u8> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncates and writes the given bytes with no padding. The tests use it to plant short or crafted
// files before a load.
void WriteAll(const std::filesystem::path& p, const std::vector<u8>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs each test in a fresh folder as the current directory.
class SaveFilesTest : public ::testing::Test {
protected:
    // The old directory is saved before it changes so TearDown can return to it.
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        // The progress file lives in "system/", so the folder must exist for the defaults to be
        // written.
        std::filesystem::create_directory("system");
        // Both globals are value-initialized so no test sees fields left by an earlier one.
        g_ConfigData = ConfigData();
        g_SystemData = SystemData();
    }
    // Puts the working directory back so later tests resolve relative paths as before.
    void TearDown() override { std::filesystem::current_path(old_); }
    testing_support::TempDir dir_;
    std::filesystem::path old_;
};

// With no files, each loader writes its defaults. Layout check for config.dat: bytes 0x00 to 0x07
// hold the eight flags. 0x08 and 0x0A hold the two 16-bit volumes. The seven 32-bit buttons sit at
// 0x14 to 0x2F, so index 1 is at 0x18 and index 6 at 0x2C. That gives 5 flags, 2 volumes and 2
// buttons, which are the 9 nonzero bytes counted below.
TEST_F(SaveFilesTest, FreshFolderGetsTheDefaultBytes) {
    LoadConfig();
    LoadSystemData();
    std::vector<u8> config = ReadAll("config.dat");
    ASSERT_EQ(config.size(), 84u);
    EXPECT_EQ(std::vector<u8>(config.begin(), config.begin() + 8), (std::vector<u8>{1, 1, 1, 0, 0, 1, 1, 0}));
    EXPECT_EQ(config[0x08], 10);
    EXPECT_EQ(config[0x0A], 10);
    EXPECT_EQ(config[0x18], 1);  // X on button 1
    EXPECT_EQ(config[0x2C], 7);  // T on button 7
    int nonZero = 0;
    for (u8 b : config) nonZero += b != 0;
    EXPECT_EQ(nonZero, 9);

    // StageProgress rows are 20 bytes from 0xA0, so 0xA1, 0xB5 and 0xC9 are column 1 of rows 0, 1
    // and 2. No other default progress byte is nonzero.
    std::vector<u8> system = ReadAll("system/system.dat");
    ASSERT_EQ(system.size(), 224u);
    for (std::size_t i = 0; i < system.size(); ++i) {
        bool one = i == 0xA1 || i == 0xB5 || i == 0xC9;
        EXPECT_EQ(system[i], one ? 1 : 0) << "byte " << i;
    }
}

// Six bytes cover only the leading flags. The volumes and buttons past byte 5 come out as zero,
// not as their defaults.
TEST_F(SaveFilesTest, ShortConfigReadsAsFarAsItGoes) {
    WriteAll("config.dat", {0, 1, 0, 1, 0, 1});
    LoadConfig();
    EXPECT_EQ(g_ConfigData.fullScreen, 0);
    EXPECT_EQ(g_ConfigData.fullColourScreen, 1);
    EXPECT_EQ(g_ConfigData.soundOff, 1);
    EXPECT_EQ(g_ConfigData.showBootDialog, 1);
    EXPECT_EQ(g_ConfigData.showTalk, 0);
    EXPECT_EQ(g_ConfigData.musicVolume, 0);
    EXPECT_EQ(g_ConfigData.effectVolume, 0);
    for (u32 b : g_ConfigData.joystickButtons) EXPECT_EQ(b, 0u);
    // A short file is not rewritten by loading.
    EXPECT_EQ(ReadAll("config.dat").size(), 6u);
}

// A file shorter than its size is said in one line naming it and how much it
// holds; it is read as far as it goes, as above.
TEST_F(SaveFilesTest, AShortFileIsSaid) {
    // A file to plant, the length to cut it to, the loader to run, and the exact stderr text
    // expected.
    struct Case {
        const char* file;
        std::size_t size;
        void (*load)();
        const char* says;
    };
    // The 0-byte case shows that an existing empty file counts as short. It is not replaced by
    // defaults as a missing file would be.
    const Case cases[] = {
        {"config.dat", 6, LoadConfig,
         "tolvarin: \"config.dat\" is short (6 of 84 bytes); the rest of the settings reads as zeros\n"},
        {"config.dat", 0, LoadConfig,
         "tolvarin: \"config.dat\" is short (0 of 84 bytes); the rest of the settings reads as zeros\n"},
        {"system/system.dat", 223, LoadSystemData,
         "tolvarin: \"system/system.dat\" is short (223 of 224 bytes); the rest of the progress reads as zeros\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", " + std::to_string(c.size) + " bytes");
        // The file is cut from a default encoding, so the bytes that remain are valid values.
        std::vector<u8> bytes = std::string(c.file) == "config.dat" ? EncodeConfigData(DefaultConfigData())
                                                                    : EncodeSystemData(DefaultSystemData());
        bytes.resize(c.size);
        WriteAll(c.file, bytes);
        // Only the load's own stderr is captured, so the text must be the single reported line.
        testing::internal::CaptureStderr();
        c.load();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.says);
        // The file is left byte for byte as planted, so loading a short file neither pads nor
        // rewrites it.
        EXPECT_EQ(ReadAll(c.file), bytes);
    }
}

TEST_F(SaveFilesTest, RoundTripsEveryField) {
    ConfigData c = DefaultConfigData();
    c.fullScreen = 0;
    // Little-endian 16-bit values: -2 is 0xFFFE, giving 0xFE then 0xFF at 0x08. 0x1234 gives 0x34
    // then 0x12 at 0x0A.
    c.musicVolume = -2;
    c.effectVolume = 0x1234;
    c.joystickButtons = {3, 4, 5, 6, 7, 8, 0xA1B2C3D4u};
    // reserved30 runs from 0x30 to the end, so index 35 is byte 83, the last one. This shows the
    // reserved bytes are kept too.
    c.reserved30[35] = 0x5A;
    std::vector<u8> bytes = EncodeConfigData(c);
    ASSERT_EQ(bytes.size(), kConfigDataSize);
    EXPECT_EQ(bytes[0x08], 0xFE);
    EXPECT_EQ(bytes[0x09], 0xFF);
    EXPECT_EQ(bytes[0x0A], 0x34);
    EXPECT_EQ(bytes[0x0B], 0x12);
    EXPECT_EQ(bytes[0x2C], 0xD4);
    EXPECT_EQ(bytes[0x2F], 0xA1);
    EXPECT_EQ(bytes[83], 0x5A);
    // Decoding then encoding must give the same 84 bytes.
    EXPECT_EQ(EncodeConfigData(DecodeConfigData(bytes.data(), bytes.size())), bytes);

    SystemData s = DefaultSystemData();
    // endingSeen starts at byte 0, and endingSeenThisCycle starts at 0x1E.
    s.endingSeen[17] = 1;
    s.endingSeenThisCycle[0] = 1;
    s.StageProgress[2][4] = 1;
    // endingsShown sits at 0xDC to 0xDF, just after the 60 StageProgress bytes, with its low byte
    // 0x04 first.
    s.endingsShown = 0x01020304;
    std::vector<u8> sb = EncodeSystemData(s);
    ASSERT_EQ(sb.size(), kSystemDataSize);
    EXPECT_EQ(sb[17], 1);
    EXPECT_EQ(sb[0x1E], 1);
    EXPECT_EQ(sb[0xA0 + 2 * 20 + 4], 1);
    EXPECT_EQ(sb[0xDC], 4);
    EXPECT_EQ(sb[0xDF], 1);
    EXPECT_EQ(EncodeSystemData(DecodeSystemData(sb.data(), sb.size())), sb);
}

// musicVolume 3 must reach byte 8 of a full 84-byte file, and a progress save must read back
// through LoadSystemData.
TEST_F(SaveFilesTest, SaveRewritesTheWholeFile) {
    LoadConfig();
    g_ConfigData.musicVolume = 3;
    SaveConfig();
    std::vector<u8> bytes = ReadAll("config.dat");
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_EQ(bytes[8], 3);
    g_SystemData = DefaultSystemData();
    g_SystemData.endingSeen[0] = 1;
    SaveSystemData();
    LoadSystemData();
    EXPECT_EQ(g_SystemData.endingSeen[0], 1);
}

// Planting only "config.dat.tmp" mimics a save that died before its rename. The real file is
// untouched and loading still reads it, with fullScreen staying at its default of 1.
TEST_F(SaveFilesTest, InterruptedSaveKeepsThePreviousFile) {
    LoadConfig();
    std::vector<u8> before = ReadAll("config.dat");
    // A save that dies before its rename leaves only the temporary file behind.
    WriteAll("config.dat.tmp", {9, 9, 9});
    EXPECT_EQ(ReadAll("config.dat"), before);
    LoadConfig();
    EXPECT_EQ(g_ConfigData.fullScreen, 1);
    // A save that cannot write its temporary file fails and keeps the old file.
    std::filesystem::remove("config.dat.tmp");
    // A directory at the temporary path makes the temporary write fail. WriteFileAtomic returns
    // false and the old contents remain.
    std::filesystem::create_directory("config.dat.tmp");
    EXPECT_FALSE(platform::WriteFileAtomic("config.dat", "x", 1));
    EXPECT_EQ(ReadAll("config.dat"), before);
}

// Values the game never writes are said in one line naming the file and the
// fields, and kept as they are (the game's own rules bring them into range
// where they are used), so the files still save byte for byte.
TEST_F(SaveFilesTest, ValuesOutsideTheGamesRangesAreSaidAndKept) {
    // The expected text lists config fields in file order, then the progress file with
    // endingSeenThisCycle before StageProgress. Only fields that have a range are checked:
    // endingsShown at 0xFFFFFFFF is not reported. The button prints as the unsigned decimal of
    // 0xA1B2C3D4.
    ConfigData c = DefaultConfigData();
    c.showTalk = 7;
    c.musicVolume = 300;
    c.effectVolume = -4;
    c.joystickButtons[kJoyButtonT] = 0xA1B2C3D4u;
    WriteAll("config.dat", EncodeConfigData(c));
    SystemData s = DefaultSystemData();
    s.StageProgress[2][4] = 2;
    s.endingSeenThisCycle[3] = 0xFF;
    s.endingsShown = 0xFFFFFFFFu;
    WriteAll("system/system.dat", EncodeSystemData(s));

    testing::internal::CaptureStderr();
    LoadConfig();
    LoadSystemData();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "tolvarin: \"config.dat\": showTalk 7 is outside 0 to 1, musicVolume 300 is outside 0 to 10, "
              "effectVolume -4 is outside 0 to 10, joystickButtons[6] 2712847316 is outside 0 to 15\n"
              "tolvarin: \"system/system.dat\": endingSeenThisCycle[3] 255 is outside 0 to 1, StageProgress[2][4] 2 "
              "is outside 0 to 1\n");
    SaveConfig();
    SaveSystemData();
    // Saving after the load writes the planted bytes unchanged, so out-of-range values are kept in
    // memory as read.
    EXPECT_EQ(ReadAll("config.dat"), EncodeConfigData(c));
    EXPECT_EQ(ReadAll("system/system.dat"), EncodeSystemData(s));

    // Files with the game's own values say nothing.
    g_ConfigData = DefaultConfigData();
    g_SystemData = DefaultSystemData();
    SaveConfig();
    SaveSystemData();
    testing::internal::CaptureStderr();
    LoadConfig();
    LoadSystemData();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Without the "system" folder the default file cannot be created. The in-memory defaults are still
// set, such as StageProgress[0][1] = 1, and no file appears.
TEST_F(SaveFilesTest, UnwritableFolderKeepsDefaultsInMemory) {
    std::filesystem::remove_all("system");
    LoadSystemData();  // cannot create system/system.dat
    EXPECT_EQ(g_SystemData.StageProgress[0][1], 1);
    EXPECT_FALSE(std::filesystem::exists("system/system.dat"));
}

}  // namespace
