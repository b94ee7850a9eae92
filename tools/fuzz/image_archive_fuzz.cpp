// The image archives as the game reads them, from a file: the start's check
// (the game's own, over a folder holding the input as its first archive, and
// the reader's, with its notes), then every entry the check lists looked up
// and loaded from the file as a picture is. An archive the check passes must
// give every listed entry to the lookup with the header the check read, and
// its pixels load unless their compressed data ends early.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/image.h"
#include "engine/image/lag_archive.h"
#include "game/shell/image_archive_check.h"
#include "tools/fuzz/fuzz_file.h"

namespace {

// Entries bigger than this are checked but not decoded (keeps runs fast).
constexpr u64 kMaxFuzzDecode = u64(4) << 20;

[[noreturn]] void Found(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile(kImageArchiveFiles[0], data, size);
    std::vector<std::string> gameNotes;
    const std::string problem = CheckImageArchives(FuzzFolder(), &gameNotes);
    std::vector<std::string> notes;
    const LagResult checked = LagCheckArchive(path.c_str(), "fuzz", &notes);
    // The game's check goes on to the next archive, which is not there.
    const std::string next = "the image archive " + FuzzFolder() + "/" + kImageArchiveFiles[1] + " is missing";
    if (checked.ok() != (problem.rfind(next, 0) == 0)) {
        Found("the game's check and the archive's disagree: " + problem + " / " + checked.message);
    }
    if (gameNotes.size() != notes.size()) Found("the game's check lost notes");
    if (!checked.ok()) return 0;

    std::vector<LagEntryInfo> entries;
    if (!LagListEntries(data, size, "fuzz", entries).ok() || entries.empty()) {
        Found("the listing in memory refuses an archive the file's check passed");
    }
    for (const LagEntryInfo& listed : entries) {
        LagEntryInfo found;
        std::unique_ptr<u8[]> pixels;
        const u64 needed = LagDataSize(listed.width, listed.height, listed.format);
        if (needed > kMaxFuzzDecode) {
            i32 width = 0;
            LagResult r;
            LagReadEntry(path.c_str(), listed.name, &width, nullptr, nullptr, nullptr, nullptr, &r);
            if (!r.ok() || width != listed.width) Found(std::string("a listed entry is not found: ") + r.message);
            continue;
        }
        const LagResult r = LagLoadPixels8888(path.c_str(), listed.name, found, pixels, nullptr);
        if (r.status != LagStatus::kOk && r.status != LagStatus::kBadData && r.status != LagStatus::kNoMemory) {
            Found("an entry the check passed does not load: " + r.message);
        }
        if (found.dataOffset != listed.dataOffset || found.width != listed.width || found.height != listed.height ||
            found.format != listed.format || found.storedSize != listed.storedSize) {
            Found(std::string("the lookup finds another header for \"") + listed.name + "\"");
        }
        // As a picture: the game asks in lower case.
        Image image;
        image.ImageLoadLag(path.c_str(), listed.name, nullptr);
    }
    return 0;
}
