/*
 * Reads the sound-effect archive into an index of entries, and reads one entry's format record and
 * sample data back out of the open file. ReadSoundArchiveIndex measures the file, then walks it
 * record by record and computes where each one's format record starts and where the next record
 * begins. It stops at the first damaged record and keeps every entry read before it.
 * FindSoundArchiveEntry looks names up in that index. ReadSoundArchiveEntry seeks to the recorded
 * offset itself, so it does not depend on where the index walk left the file position.
 */
#include "game/shell/sound_archive.h"

namespace {

// Longest entry name the reader accepts before it calls the archive corrupt.
constexpr std::size_t kMaxStoredName = 255;
// Largest wave format record it accepts.
constexpr u32 kMaxFormatSize = 1024;

// Assembles the four bytes least significant first; on a short read it returns false and leaves
// `out` unchanged.
bool ReadU32(std::FILE* f, u32& out) {
    u8 b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    out = static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
          (static_cast<u32>(b[3]) << 24);
    return true;
}

// Offsets above the largest signed 64-bit value are refused before the cast to off_t.
bool Seek(std::FILE* f, u64 to) {
    return to <= 0x7FFFFFFFFFFFFFFFull && fseeko(f, static_cast<off_t>(to), SEEK_SET) == 0;
}

}  // namespace

SoundArchiveIndex ReadSoundArchiveIndex(std::FILE* f) {
    SoundArchiveIndex index;
    // The file size comes from seeking to the end; the file is then rewound to 0 so the walk
    // starts at the first record.
    if (fseeko(f, 0, SEEK_END) != 0) {
        index.problem = "cannot be read";
        return index;
    }
    const off_t end = ftello(f);
    if (end < 0 || !Seek(f, 0)) {
        index.problem = "cannot be read";
        return index;
    }
    const u64 fileSize = static_cast<u64>(end);
    u64 at = 0;
    const char* problem = nullptr;
    std::string name;
    for (;;) {
        u32 dataSize = 0;
        // Failing to read a data size is a clean end only when the previous record ended exactly
        // at the end of the file.
        if (!ReadU32(f, dataSize)) {
            if (at != fileSize) problem = "archive ends inside an entry";
            break;  // otherwise the end of the archive
        }
        name.clear();
        int c = 0;
        while ((c = std::fgetc(f)) > 0 && name.size() <= kMaxStoredName) name.push_back(static_cast<char>(c));
        if (c != 0) {
            problem = c == EOF ? "name runs past the end of the archive" : "name too long";
            break;
        }
        u32 formatSize = 0;
        if (!ReadU32(f, formatSize)) {
            problem = "archive ends inside the entry";
            break;
        }
        if (formatSize < 16 || formatSize > kMaxFormatSize) {
            problem = "bad format record size";
            break;
        }
        // The record's fixed fields come before the format record: 4 bytes of data size, the name
        // and its 0 byte, then 4 bytes of format size. For example, at 0 with "COIN.WAV" the
        // offset is 0 + 4 + 8 + 1 + 4 = 17.
        const u64 formatOffset = at + 4 + name.size() + 1 + 4;
        const u64 next = formatOffset + formatSize + dataSize;
        // Each term is at most 32 bits wide, so the u64 sum cannot overflow. Continuing the
        // example, a 16-byte format and 1000 data bytes give next = 1033.
        if (next > fileSize) {
            problem = "entry runs past the end of the archive";
            break;
        }
        index.entries.push_back({name, formatOffset, formatSize, dataSize});
        // Skips the format record and the data, so the next ReadU32 reads the following record's
        // data size.
        if (!Seek(f, next)) {
            problem = "seek failed";
            break;
        }
        at = next;
    }
    if (problem == nullptr && index.entries.empty()) problem = "holds no entries";
    if (problem != nullptr) {
        // The entry's name is put in front of the problem only when the name is not empty.
        index.problem = name.empty() ? std::string(problem) : "entry \"" + name + "\": " + problem;
    }
    return index;
}

// A linear scan with an exact, case-sensitive comparison, so the first of any duplicate names
// wins.
const SoundArchiveEntry* FindSoundArchiveEntry(const SoundArchiveIndex& index, const std::string& name) {
    for (const SoundArchiveEntry& e : index.entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

bool ReadSoundArchiveEntry(std::FILE* f, const SoundArchiveEntry& entry, std::vector<u8>& format, std::vector<u8>& data,
                           std::string* why) {
    // Both sizes are checked before the resizes below, so an oversized entry allocates nothing.
    if (entry.dataSize > kMaxSoundEffectBytes || entry.formatSize > kMaxFormatSize) {
        if (why) {
            *why = entry.dataSize > kMaxSoundEffectBytes
                       ? "data size " + std::to_string(entry.dataSize) + " is more than the " +
                             std::to_string(kMaxSoundEffectBytes) + " bytes a sound effect may hold"
                       : "format record size " + std::to_string(entry.formatSize) + " is more than " +
                             std::to_string(kMaxFormatSize) + " bytes";
        }
        return false;
    }
    format.resize(entry.formatSize);
    data.resize(entry.dataSize);
    // The data is read straight after the format record because it follows it in the file. The &&
    // chain stops at the first failure, which leaves the vectors resized but only partly filled.
    const bool read = Seek(f, entry.formatOffset) && std::fread(format.data(), 1, format.size(), f) == format.size() &&
                      std::fread(data.data(), 1, data.size(), f) == data.size();
    if (!read && why) *why = "read failed";
    return read;
}
