#pragma once
// A file of the fuzz target's own that holds the current input, for the
// readers that take a path: made once under the temporary folder (TMPDIR),
// written again for every input, and removed when the program ends.
#include <cstddef>
#include <cstdint>
#include <string>

// Writes `data` as the whole file in folder FuzzFolder() named `name`, and
// returns its path.
std::string WriteFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size);
// The target's own folder.
const std::string& FuzzFolder();
