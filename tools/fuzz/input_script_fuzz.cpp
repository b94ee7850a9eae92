// --input scripts as the program reads them, from a file: a script that loads
// holds one little-endian word per two bytes, played in order one per frame
// and then no input; one that does not load leaves no script, with a message
// naming the file. The words then go through the game's key states.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/shell/input.h"
#include "platform/input.h"
#include "tools/fuzz/fuzz_file.h"

namespace {

[[noreturn]] void Found(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("input.bin", data, size);
    platform::ClearScriptedInput();
    std::string error;
    if (!platform::LoadScriptedInput(path, error)) {
        if (platform::ScriptedInputActive()) Found("a script that did not load is active");
        if (error.find(path) == std::string::npos) Found("the message does not name the file");
        if (size % 2 == 0) Found("a whole number of words was refused");
        return 0;
    }
    if (size % 2 != 0 || platform::ScriptedInputLength() != size / 2) Found("the script's length is not its words");
    i32 state[8] = {};
    i32 repeat[8] = {};
    for (std::size_t frame = 0; frame <= size / 2; ++frame) {
        const std::uint16_t word = platform::ScriptedInput();
        const std::uint16_t stored =
            frame < size / 2 ? static_cast<std::uint16_t>(data[2 * frame] | (data[2 * frame + 1] << 8)) : 0;
        if (word != stored || platform::ScriptedInputWord() != word) Found("a frame's word is not the stored one");
        u8 bits[2];
        InputBytes(static_cast<u16>(word & kInputBitsUsed), bits);
        UpdateKeyStates(bits, state);
        UpdateKeyStatesRepeat(bits, repeat);
        for (int slot = 0; slot < kKeySlotCount; ++slot) {
            if (state[slot] < kKeyUpState || state[slot] > kKeyPressed) Found("a key state out of range");
        }
    }
    if (platform::ScriptedInputPosition() != size / 2 + 1) Found("the script did not move on one word a frame");
    platform::ClearScriptedInput();
    return 0;
}
