// The text of a message box is wrapped so that the box stays narrower than a
// small screen: at spaces, a long path after a '/', a word longer than a line
// where the line is full, full-width characters taking two columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system.h"

namespace {

// The lines of a text, and the widest of them in columns (two for a
// character outside ASCII).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::size_t Columns(const std::string& line) {
    std::size_t columns = 0;
    for (unsigned char c : line) {
        if (c < 0x80) ++columns;
        else if ((c & 0xC0) != 0x80) columns += 2;
    }
    return columns;
}

TEST(MessageBoxText, IsWrappedToTheColumnsOfTheBox) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t columns;
        std::string wrapped;
    } cases[] = {
        {"short", "The game cannot start.", 64, "The game cannot start."},
        {"at spaces", "one two three four five", 9, "one two\nthree\nfour five"},
        {"spaces where it breaks go", "one   two", 4, "one\ntwo"},
        {"a line end stays", "one\ntwo three", 9, "one\ntwo three"},
        {"a long path after a slash", "see /home/player/games/vsk1.dat now", 16,
         "see\n/home/player/\ngames/vsk1.dat\nnow"},
        {"a long word where the line is full", "abcdefghij", 4, "abcd\nefgh\nij"},
        {"full-width characters take two columns", "画像ファイルが開けません", 10, "画像ファイ\nルが開けま\nせん"},
        {"a full-width character never split", "ab画像", 3, "ab\n画\n像"},
        {"exactly full", "abcd efgh", 4, "abcd\nefgh"},
        {"empty", "", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::WrapMessageText(c.text, c.columns), c.wrapped);
    }
}

// The message of a missing archive, once a line of 1,339 pixels, keeps every
// word, in order, on lines no longer than the box takes.
TEST(MessageBoxText, TheMissingArchiveMessageFitsTheBox) {
    const std::string text =
        "The game cannot start: the image archive /home/player/games/tolvarin-pellistra/build/vsk1.dat is missing; "
        "the game needs its image archives (vsk1.dat, vsk2.dat, vsk3.dat, vsk4.dat, vsk7.dat) beside the program";
    const std::string wrapped = platform::WrapMessageText(text, platform::kMessageBoxColumns);
    const std::vector<std::string> lines = Lines(wrapped);
    EXPECT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(Columns(line), platform::kMessageBoxColumns) << line;
        EXPECT_FALSE(line.empty());
        joined += line;
    }
    std::string unspaced = text;
    std::erase(unspaced, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, unspaced);
}

}  // namespace
