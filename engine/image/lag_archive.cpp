/*
 * Reads, checks, converts and writes LAG image archives. A LagSource, either an open file measured
 * once at construction or a block of memory, supplies bounds-checked reads at any offset.
 * LagFindEntry walks the chain of entry headers from the archive header, validating only the entry
 * it matches. LagReadEntryInto and LagReadEntryData then fetch its pixels, LZSS-decoding them when
 * the format's compression bit is set. LagConvertPixels rescales one layout into another pixel by
 * pixel through a Channels value. ListEntries walks every header instead, for checking whole
 * archives, and LagBuildArchive writes the same layout back out.
 */
#include "engine/image/lag_archive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/regular_file.h"

namespace {

// Largest decoded entry accepted (well above any picture the game uses; keeps a
// hostile header from asking for gigabytes).
constexpr u64 kMaxDecodedSize = u64(1) << 30;

// Little-endian: bytes 01 02 00 00 give 0x201 = 513.
u32 ReadU32(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }

void PutU32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

// File-backed source. The size is taken once by seeking to the end; if that fails it stays 0, and
// every read of one byte or more is then refused.
class LagFileSource : public LagSource {
public:
    explicit LagFileSource(const char* path) : file_(platform::OpenRegularFile(path, &error_)) {
        if (file_ && std::fseek(file_, 0, SEEK_END) == 0) {
            const long end = std::ftell(file_);
            if (end >= 0) size_ = static_cast<u64>(end);
        }
    }
    ~LagFileSource() override {
        if (file_) std::fclose(file_);
    }
    LagFileSource(const LagFileSource&) = delete;
    LagFileSource& operator=(const LagFileSource&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    // Why it did not open.
    const std::string& Reason() const { return error_.reason; }
    u64 Size() const override { return size_; }
    bool Read(u64 offset, void* out, std::size_t count) override {
        // Testing `offset > size_` first keeps `size_ - offset` from wrapping, so a huge count
        // cannot slip past the check the way `offset + count > size_` could.
        if (!file_ || offset > size_ || count > size_ - offset) return false;
        if (count == 0) return true;
        // Reads come at arbitrary offsets, so each one seeks first.
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
        return std::fread(out, 1, count, file_) == count;
    }

private:
    platform::FileOpenError error_;
    std::FILE* file_ = nullptr;
    u64 size_ = 0;
};

// Every message has the form "<archive>: <detail>", with the status kept beside it.
LagResult Fail(LagStatus status, const std::string& archive, const std::string& detail) {
    return LagResult{status, archive + ": " + detail};
}

std::string EntryText(const char* name) { return "entry \"" + std::string(name) + "\""; }

// One pixel's channels in the layout's own depth (blue, green, red, alpha).
struct Channels {
    // Integer layouts fill `v` and the float layout fills `f`; WritePixel chooses which to read
    // from the source layout, so a stale half left from an earlier pixel is never used.
    u32 v[4];
    f32 f[4];
};

// The largest channel value of an integer layout. The float layout gets 0, but it is never a
// divisor, because float sources take their own branch in WritePixel.
u32 MaxOf(i32 layout) {
    switch (layout) {
        case kLagLayout4444: return 15;
        case kLagLayout8888: return 255;
        case kLagLayout16x4: return 65535;
        default: return 0;
    }
}

u16 ReadU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

// For the 4444 word 0x1234 this gives alpha 4, red 3, green 2, blue 1: the low nibble is alpha,
// the high nibble blue.
void ReadPixel(i32 layout, const u8* p, Channels& c) {
    switch (layout) {
        case kLagLayout4444: {
            const u16 w = ReadU16(p);
            c.v[3] = w & 0xF;
            c.v[2] = (w >> 4) & 0xF;
            c.v[1] = (w >> 8) & 0xF;
            c.v[0] = (w >> 12) & 0xF;
            break;
        }
        case kLagLayout8888:
            for (int i = 0; i < 4; ++i) c.v[i] = p[i];
            break;
        case kLagLayout16x4:
            for (int i = 0; i < 4; ++i) c.v[i] = ReadU16(p + 2 * i);
            break;
        default:
            for (int i = 0; i < 4; ++i) std::memcpy(&c.f[i], p + 4 * i, 4);
            break;
    }
}

// Scales and truncates: 0.5 with max 255 gives 127, from 127.5.
u32 FloatToChannel(f32 f, u32 max) {
    // Out-of-range and NaN values from a damaged file are clamped.
    if (!(f > 0.0f)) return 0;
    if (f >= 1.0f) return max;
    return static_cast<u32>(f * static_cast<f32>(max));
}

// Integer to integer rescales by max / sourceMax in 64 bits, since 65535 x 65535 would overflow 32
// bits. A 4444 value of 8 becomes 8 x 255 / 15 = 136 in 8888, and an 8888 value of 200 becomes 200
// x 15 / 255 = 11 in 4444. To float, 15 in 4444 becomes 1.0.
void WritePixel(i32 layout, const Channels& c, i32 sourceLayout, u8* p) {
    const bool fromFloat = sourceLayout == kLagLayoutFloat;
    const u32 sourceMax = MaxOf(sourceLayout);
    if (layout == kLagLayoutFloat) {
        for (int i = 0; i < 4; ++i) {
            f32 f = c.f[i];
            if (!fromFloat) f = static_cast<f32>(c.v[i]) * (1.0f / static_cast<f32>(sourceMax));
            std::memcpy(p + 4 * i, &f, 4);
        }
        return;
    }
    const u32 max = MaxOf(layout);
    u32 out[4];
    for (int i = 0; i < 4; ++i) {
        if (fromFloat) {
            out[i] = FloatToChannel(c.f[i], max);
        } else if (sourceMax == max) {
            out[i] = c.v[i];
        } else {
            out[i] = static_cast<u32>(u64(c.v[i]) * max / sourceMax);
        }
    }
    switch (layout) {
        case kLagLayout4444: {
            // Packs in the reverse of ReadPixel's unpacking: alpha in the low nibble, blue in the
            // high one.
            const u16 w = static_cast<u16>(out[3] | (out[2] << 4) | (out[1] << 8) | (out[0] << 12));
            p[0] = static_cast<u8>(w);
            p[1] = static_cast<u8>(w >> 8);
            break;
        }
        case kLagLayout8888:
            for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(out[i]);
            break;
        // The 16x4 layout: four little-endian 16-bit words.
        default:
            for (int i = 0; i < 4; ++i) {
                p[2 * i] = static_cast<u8>(out[i]);
                p[2 * i + 1] = static_cast<u8>(out[i] >> 8);
            }
            break;
    }
}

// Fills `info` from a raw entry header at `at` and checks it against the
// archive's size.
LagResult TakeEntry(const u8* raw, u64 at, u64 size, const std::string& archiveName, LagEntryInfo& info) {
    // Resetting `info` leaves its 17-byte name zero-filled, so copying up to the first zero, at
    // most 16 bytes, always leaves it terminated.
    info = LagEntryInfo{};
    std::memcpy(info.name, raw, strnlen(reinterpret_cast<const char*>(raw), kLagNameSize));
    info.width = static_cast<i32>(ReadU32(raw + 16));
    info.height = static_cast<i32>(ReadU32(raw + 20));
    info.format = static_cast<i32>(ReadU32(raw + 24));
    info.storedSize = ReadU32(raw + 28);
    info.dataOffset = at + kLagEntryHeaderSize;
    const u32 stored = info.storedSize;
    const u64 dataOffset = info.dataOffset;
    const std::string entry = EntryText(info.name);
    // Only formats 0 to 7 exist: two layout bits plus the compression bit.
    if (info.format < 0 || info.format > 7) {
        return Fail(LagStatus::kBadEntry, archiveName, entry + ": unknown pixel format " + std::to_string(info.format));
    }
    if (info.width <= 0 || info.height <= 0) {
        return Fail(LagStatus::kBadEntry, archiveName,
                    entry + ": bad size " + std::to_string(info.width) + " x " + std::to_string(info.height));
    }
    // Both sizes are bounded: the entry's own decoded layout, and the 8888 block LagLoadPixels8888
    // allocates for it. At 16 bytes per pixel the first is four times the second.
    const u64 needed = LagDataSize(info.width, info.height, info.format);
    const u64 pixelBlock = LagDataSize(info.width, info.height, kLagLayout8888);
    if (needed > kMaxDecodedSize || pixelBlock > kMaxDecodedSize) {
        return Fail(
            LagStatus::kBadEntry, archiveName,
            entry + ": size " + std::to_string(info.width) + " x " + std::to_string(info.height) + " is too large");
    }
    // Overflow-safe order, as in Read. The stored bytes must lie wholly inside the file.
    if (dataOffset > size || stored > size - dataOffset) {
        return Fail(LagStatus::kBadEntry, archiveName,
                    entry + ": data runs past the end of the file (" + std::to_string(stored) + " bytes stored)");
    }
    if (LagIsCompressed(info.format)) {
        // A compressed entry passes only when its stream could expand to the pixel bytes at all.
        if (needed > LzssMaxDecodedSize(stored)) {
            return Fail(LagStatus::kBadEntry, archiveName,
                        entry + ": " + std::to_string(stored) + " compressed bytes cannot hold the " +
                            std::to_string(needed) + " bytes the pixels need");
        }
    } else if (stored < needed) {
        return Fail(LagStatus::kBadEntry, archiveName,
                    entry + ": stored size " + std::to_string(stored) + " is smaller than the " +
                        std::to_string(needed) + " bytes the pixels need");
    }
    return LagResult{};
}

}  // namespace

// The same wrap-safe bounds test as the file source. A zero count succeeds at any offset up to the
// end.
bool LagMemorySource::Read(u64 offset, void* out, std::size_t count) {
    if (offset > size_ || count > size_ - offset) return false;
    if (count != 0) std::memcpy(out, data_ + offset, count);
    return true;
}

// Only the layout bits index the table, so format 6 (compressed 16x4) gives 8, the same as format
// 2.
i32 LagBytesPerPixel(i32 format) {
    static constexpr i32 kBytes[4] = {2, 4, 8, 16};
    return kBytes[format & 3];
}

u64 LagDataSize(i32 width, i32 height, i32 format) {
    if (width <= 0 || height <= 0) return 0;
    return u64(u32(width)) * u64(u32(height)) * u64(LagBytesPerPixel(format));
}

bool LagIsCompressed(i32 format) { return format >= 4 && format <= 7; }

void LagConvertPixels(i32 width, i32 height, i32 sourceFormat, const u8* source, i32 destinationFormat, u8* destination,
                      ImageProgressCallback callback) {
    if (width <= 0 || height <= 0) return;
    const i32 from = sourceFormat & 3;
    const i32 to = destinationFormat & 3;
    const u64 count = u64(u32(width)) * u64(u32(height));
    // Formats sharing a layout, such as 1 and 5, need no conversion: the bytes are copied.
    if (from == to) {
        std::memcpy(destination, source, count * LagBytesPerPixel(from));
        return;
    }
    const i32 inSize = LagBytesPerPixel(from);
    const i32 outSize = LagBytesPerPixel(to);
    Channels c{};
    for (u64 i = 0; i < count; ++i) {
        ReadPixel(from, source + i * inSize, c);
        WritePixel(to, c, from, destination + i * outSize);
        // Called after every 2,048th pixel: a 100 x 100 picture (10,000 pixels) calls it 4 times.
        if (callback && (i + 1) % 2048 == 0) callback(0);
    }
}

LagResult LagFindEntry(LagSource& source, const std::string& archiveName, const char* name, LagEntryInfo& info,
                       ImageProgressCallback callback) {
    u8 header[kLagHeaderSize];
    // The 4-byte compare includes the literal's terminating zero, so the magic is "LAG" followed
    // by a zero byte. The other four header bytes are not looked at.
    if (!source.Read(0, header, sizeof header) || std::memcmp(header, "LAG", 4) != 0) {
        return Fail(LagStatus::kBadHeader, archiveName, "not a LAG archive");
    }
    const std::size_t nameLength = std::strlen(name);
    const u64 size = source.Size();
    u64 at = kLagHeaderSize;
    for (;;) {
        // Called once for each entry header examined.
        if (callback) callback(0);
        u8 raw[kLagEntryHeaderSize];
        // A partial entry header at the end of the file is the end of the archive.
        if (!source.Read(at, raw, sizeof raw)) break;
        const u32 stored = ReadU32(raw + 28);
        const std::size_t storedLength = strnlen(reinterpret_cast<const char*>(raw), kLagNameSize);
        const u64 dataOffset = at + kLagEntryHeaderSize;
        // Exact match on the stored name up to its first zero: "sky" matches a stored "sky" but
        // not "skyline", and a name over 16 bytes never matches. Entries skipped on the way are
        // not validated.
        if (storedLength == nameLength && std::memcmp(raw, name, nameLength) == 0) {
            return TakeEntry(raw, at, size, archiveName, info);
        }
        // Jumps over the stored data to the next header. A stored size reaching beyond the file
        // makes the next read fail, which ends the walk as not found.
        at = dataOffset + stored;
    }
    return Fail(LagStatus::kNotFound, archiveName, EntryText(name) + " not found");
}

LagResult LagReadEntryInto(LagSource& source, const std::string& archiveName, const LagEntryInfo& info, u8* out,
                           ImageProgressCallback callback) {
    const u64 needed = LagDataSize(info.width, info.height, info.format);
    const std::string entry = EntryText(info.name);
    if (LagIsCompressed(info.format)) {
        // The compressed stream is read whole into a scratch block, at least 1 byte long so an
        // empty stream still gets an allocation. It is then decoded to exactly `needed` bytes.
        std::unique_ptr<u8[]> packed(new (std::nothrow) u8[info.storedSize == 0 ? 1 : info.storedSize]);
        if (!packed) return Fail(LagStatus::kNoMemory, archiveName, entry + ": out of memory");
        if (!source.Read(info.dataOffset, packed.get(), info.storedSize)) {
            return Fail(LagStatus::kBadEntry, archiveName, entry + ": cannot read its data");
        }
        // For an `info` filled by LagFindEntry, `needed` is at most kMaxDecodedSize (1 GiB), so
        // the narrowing to u32 keeps its value.
        if (!LzssDecode(packed.get(), info.storedSize, out, static_cast<u32>(needed), callback)) {
            return Fail(LagStatus::kBadData, archiveName,
                        entry + ": compressed data ends before the " + std::to_string(needed) + " bytes of pixels");
        }
    } else if (!source.Read(info.dataOffset, out, static_cast<std::size_t>(needed))) {
        return Fail(LagStatus::kBadEntry, archiveName, entry + ": cannot read its data");
    }
    return LagResult{};
}

LagResult LagReadEntryData(LagSource& source, const std::string& archiveName, const LagEntryInfo& info,
                           std::vector<u8>& decoded, ImageProgressCallback callback) {
    const u64 needed = LagDataSize(info.width, info.height, info.format);
    try {
        // Zero-filled to full size first. Allocation failure becomes kNoMemory rather than an
        // exception.
        decoded.assign(static_cast<std::size_t>(needed), 0);
    } catch (const std::bad_alloc&) {
        decoded.clear();
        return Fail(LagStatus::kNoMemory, archiveName, EntryText(info.name) + ": out of memory");
    }
    LagResult r = LagReadEntryInto(source, archiveName, info, decoded.data(), callback);
    // On any failure `decoded` is left empty, never half-filled.
    if (!r.ok()) decoded.clear();
    return r;
}

LagResult LagLoadPixels8888(const char* archivePath, const char* name, LagEntryInfo& info,
                            std::unique_ptr<u8[]>& pixels, ImageProgressCallback callback) {
    // Cleared first, so on every failure path `pixels` ends up null.
    pixels.reset();
    LagFileSource source(archivePath);
    if (!source.IsOpen()) return Fail(LagStatus::kCannotOpen, archivePath, "cannot open");
    LagResult r = LagFindEntry(source, archivePath, name, info, callback);
    if (!r.ok()) return r;
    const u64 bytes = LagDataSize(info.width, info.height, kLagLayout8888);
    const std::string noMemory = std::string(archivePath) + ": entry \"" + name + "\"";
    // An entry already in the 8888 layout is decoded straight into the final block, which saves a
    // second buffer of the same size.
    if ((info.format & 3) == kLagLayout8888) {
        pixels.reset(new (std::nothrow) u8[static_cast<std::size_t>(bytes)]);
        if (!pixels) return LagResult{LagStatus::kNoMemory, noMemory};
        r = LagReadEntryInto(source, archivePath, info, pixels.get(), callback);
        if (!r.ok()) {
            pixels.reset();
            return r;
        }
        // The calls after the read and after the conversion (none needed).
        for (int k = 0; callback && k < 2; ++k) callback(0);
        return r;
    }
    // Other layouts decode into a temporary buffer in the entry's own layout, then convert into
    // the new 8888 block.
    std::vector<u8> decoded;
    r = LagReadEntryData(source, archivePath, info, decoded, callback);
    if (!r.ok()) return r;
    if (callback) callback(0);
    pixels.reset(new (std::nothrow) u8[static_cast<std::size_t>(bytes)]);
    if (!pixels) return LagResult{LagStatus::kNoMemory, noMemory};
    LagConvertPixels(info.width, info.height, info.format, decoded.data(), kLagLayout8888, pixels.get(), callback);
    if (callback) callback(0);
    return r;
}

u64 LagReadEntry(const char* archivePath, const char* name, i32* width, i32* height, std::vector<u8>* destination,
                 i32* format, ImageProgressCallback callback, LagResult* result) {
    LagResult local;
    // Callers that pass no `result` still get the status written, into a local.
    LagResult& r = result ? *result : local;
    LagFileSource source(archivePath);
    if (!source.IsOpen()) {
        r = Fail(LagStatus::kCannotOpen, archivePath, "cannot open: " + source.Reason());
        return 0;
    }
    LagEntryInfo info;
    r = LagFindEntry(source, archivePath, name, info, callback);
    if (!r.ok()) return 0;
    // The sizes and format are stored before the data is read, so they are set even when the read
    // then fails and 0 is returned.
    if (width) *width = info.width;
    if (height) *height = info.height;
    if (format) *format = info.format;
    if (destination) {
        r = LagReadEntryData(source, archivePath, info, *destination, callback);
        if (!r.ok()) return 0;
    }
    // With no `destination`, a header-only lookup still returns the size the data would take.
    return LagDataSize(info.width, info.height, info.format);
}

std::string LagEntrySizeNote(const LagEntryInfo& info) {
    const u64 needed = LagDataSize(info.width, info.height, info.format);
    const bool compressed = LagIsCompressed(info.format);
    const u64 most = compressed ? LzssMaxEncodedSize(needed) : needed;
    // For example, uncompressed 8888 at 10 x 10 needs 400 bytes, so a stored size of 500 gives a
    // note and 400 gives none.
    if (info.storedSize <= most) return {};
    return EntryText(info.name) + ": its " + std::to_string(info.storedSize) + " stored bytes are more than its " +
           std::to_string(info.width) + " x " + std::to_string(info.height) + " pixels take (" +
           (compressed ? "at most " + std::to_string(most) + " compressed" : std::to_string(needed)) +
           "); its size may be wrong, and the picture shows only what that size covers";
}

namespace {

// Every entry header of an archive, walking as the lookup does, up to the
// last byte of the file; stops at the first invalid header with its message.
// Unlike the lookup, which reads a partial entry header as the end of the
// archive, it takes one for what it is: a cut file.
LagResult ListEntries(LagSource& source, const std::string& archiveName, std::vector<LagEntryInfo>& entries) {
    // `entries` holds only valid, first-of-their-name headers, in file order.
    entries.clear();
    u8 header[kLagHeaderSize];
    if (!source.Read(0, header, sizeof header) || std::memcmp(header, "LAG", 4) != 0) {
        return Fail(LagStatus::kBadHeader, archiveName, "not a LAG archive");
    }
    const u64 size = source.Size();
    u64 at = kLagHeaderSize;
    std::string previous;  // the name of the entry before, for a header that has none
    // The walk ends only when the next header would start exactly at the end of the file.
    for (u64 number = 1; at < size; ++number) {
        const std::string numbered = "entry " + std::to_string(number) +
                                     (previous.empty() ? std::string() : ", the one after \"" + previous + "\"");
        u8 raw[kLagEntryHeaderSize];
        // The room left is checked before reading, so a cut header is reported with its byte count
        // rather than as a plain read failure.
        if (size - at < kLagEntryHeaderSize) {
            return Fail(LagStatus::kBadEntry, archiveName,
                        numbered + ": its header is cut short (" + std::to_string(size - at) + " of " +
                            std::to_string(kLagEntryHeaderSize) + " bytes)");
        }
        if (!source.Read(at, raw, sizeof raw)) {
            return Fail(LagStatus::kBadEntry, archiveName, numbered + ": cannot read its header");
        }
        // 17 bytes, so a full 16-byte stored name is still terminated for strcmp and the messages.
        char name[kLagNameSize + 1] = {};
        std::memcpy(name, raw, kLagNameSize);
        const u64 stored = ReadU32(raw + 28);
        // A later entry of the same name is never found by a lookup: only
        // its place in the file matters.
        const bool shadowed = std::any_of(entries.begin(), entries.end(),
                                          [&](const LagEntryInfo& e) { return std::strcmp(e.name, name) == 0; });
        LagEntryInfo info;
        // Validation is skipped for a duplicate name, because the lookup never reaches it.
        LagResult r = shadowed ? LagResult{} : TakeEntry(raw, at, size, archiveName, info);
        // A duplicate's data must still fit in the file, since the walk steps over it. For the
        // others TakeEntry has already checked this; `at < size` and the 32-byte check above keep
        // the subtraction from wrapping.
        if (r.ok() && stored > size - at - kLagEntryHeaderSize) {
            r = Fail(
                LagStatus::kBadEntry, archiveName,
                EntryText(name) + ": data runs past the end of the file (" + std::to_string(stored) + " bytes stored)");
        }
        if (!r.ok()) return r;
        if (!shadowed) entries.push_back(info);
        // Used to label the next entry in messages, for a header whose own name is empty.
        previous = name;
        at += kLagEntryHeaderSize + stored;
    }
    return LagResult{};
}

}  // namespace

LagResult LagListEntries(const u8* data, std::size_t size, const std::string& archiveName,
                         std::vector<LagEntryInfo>& entries) {
    LagMemorySource source(data, size);
    return ListEntries(source, archiveName, entries);
}

LagResult LagCheckArchive(const char* archivePath, const std::string& archiveName, std::vector<std::string>* notes) {
    LagFileSource source(archivePath);
    if (!source.IsOpen()) return Fail(LagStatus::kCannotOpen, archiveName, "cannot open: " + source.Reason());
    std::vector<LagEntryInfo> entries;
    LagResult r = ListEntries(source, archiveName, entries);
    // An archive with a valid header but no entries fails too, as kBadHeader.
    if (r.ok() && entries.empty()) r = Fail(LagStatus::kBadHeader, archiveName, "holds no images");
    if (r.ok() && notes) {
        // Notes cover only the entries a lookup can find; duplicates are left out.
        for (const LagEntryInfo& entry : entries) {
            if (std::string note = LagEntrySizeNote(entry); !note.empty()) notes->push_back(archiveName + ": " + note);
        }
    }
    return r;
}

std::vector<u8> LagBuildArchive(const std::vector<LagWriteEntry>& entries) {
    // "LAG", its zero byte, then four zero bytes.
    std::vector<u8> out = {'L', 'A', 'G', 0, 0, 0, 0, 0};
    for (const LagWriteEntry& e : entries) {
        // The stored size written below is the compressed stream's length, not the pixel byte
        // count.
        std::vector<u8> stored = LagIsCompressed(e.format) ? LzssEncode(e.pixels.data(), e.pixels.size()) : e.pixels;
        u8 name[kLagNameSize] = {};
        // A name of the field's whole size has no terminating zero in the archive.
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
        std::memcpy(name, e.name.data(), std::min(e.name.size(), kLagNameSize));
        out.insert(out.end(), name, name + kLagNameSize);
        // Sizes and format are written as given, with no checks. An entry TakeEntry would reject
        // can be built, and a duplicate name is stored but shadowed by the first.
        PutU32(out, static_cast<u32>(e.width));
        PutU32(out, static_cast<u32>(e.height));
        PutU32(out, static_cast<u32>(e.format));
        PutU32(out, static_cast<u32>(stored.size()));
        out.insert(out.end(), stored.begin(), stored.end());
    }
    return out;
}
