// Loading pictures through image plug-ins, and the bitmap converters.
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/image/image.h"
#include "platform/image_plugin.h"
#include "platform/regular_file.h"

namespace {

// Both buffers keep the text of the last failure, one for whole-file loading and one for decoding
// a single plug-in's picture; each stays as last written until the next failure of its kind.
char gSusieError[256];
char gGetPictureError[256];

constexpr const char kCannotOpen[] = "ファイルが開けません";
constexpr const char kTooSmall[] = "画像が小さすぎます";
constexpr const char kTooLarge[] = "画像ファイルが大きすぎます";
constexpr const char kNoMemory[] = "メモリ確保に失敗";
constexpr const char kNoPlugins[] = "SUSIE-Pluginが見つかりません";
constexpr const char kNoMatchingPlugin[] = "該当するSPIが見つかりませんでした";
constexpr const char kNoPictureInfo[] = "画像情報の取得に失敗";
constexpr const char kCompressed[] = "圧縮BMPは読めません";
constexpr const char kNoPicture[] = "画像取得に失敗";

// The smallest file handed to the plug-ins (their "IsSupported" reads a
// 2,048-byte head).
constexpr std::size_t kMinimumFileSize = 2048;
constexpr std::size_t kBitmapHeaderSize = 40;
// Larger bitmaps are refused rather than allocated.
constexpr i64 kMaxBitmapSide = 16384;
// The largest picture file read into memory for the plug-ins (a bitmap of the
// largest size, 32 bits a pixel, is 1 GiB; no picture of the game comes near).
constexpr long kMaxFileSize = 256l << 20;

// Copies at most 255 characters plus the terminator into the 256-byte buffer and returns that
// buffer, so a caller can set the error and return it in one statement.
const char* SetError(char* buffer, const char* text) {
    std::snprintf(buffer, 256, "%s", text);
    return buffer;
}

// Little-endian reads done byte by byte, so the result depends neither on host byte order nor on
// the alignment of `p`.
u32 U32(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }
u16 U16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

// Successful plug-ins stay loaded for the rest of the run.
std::vector<platform::SharedLibrary>& LoadedPlugins() {
    static std::vector<platform::SharedLibrary> plugins;
    return plugins;
}

}  // namespace

const char* ImageLastSusieError() { return gSusieError; }
const char* ImageLastGetPictureError() { return gGetPictureError; }

// Returns null on success and otherwise the failure text in gGetPictureError; on success the
// pixels go to SetPixels as 4 bytes per pixel, rows top first.
const char* Image::ImageFromBitmap(const u8* info, std::size_t infoSize, const u8* bits, std::size_t bitsSize) {
    if (!info || infoSize < kBitmapHeaderSize) return SetError(gGetPictureError, kNoPictureInfo);
    // Each field is narrowed to i32 before widening, so a stored value of 2^31 or more comes out
    // negative: a negative height then means top-down and a negative width is refused.
    const i64 width = static_cast<i32>(U32(info + 4));
    const i64 rawHeight = static_cast<i32>(U32(info + 8));
    const i32 bitCount = U16(info + 14);
    if (U32(info + 16) != 0) return SetError(gGetPictureError, kCompressed);
    // A negative height marks rows stored top-down.
    const bool topDown = rawHeight < 0;
    const i64 height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
        return SetError(gGetPictureError, kNoPicture);
    }
    i64 pitchPixels = 0;
    // Output rows are padded in pixels, not bytes. For width 5 at 24 bits, pitchPixels is 8 and
    // pitch is 32 bytes, while the source stride is ((5*24+31)/32)*4 = 16 bytes.
    switch (bitCount) {
        // clang-format off
        case 1: case 2: case 4: pitchPixels = (width + 7) & ~i64(7); break;
        case 8: case 16: pitchPixels = (width + 1) & ~i64(1); break;
        case 24: case 32: pitchPixels = (width + 3) & ~i64(3); break;
        // clang-format on
        default: return SetError(gGetPictureError, kNoPicture);
    }
    const std::size_t stride = static_cast<std::size_t>(((width * bitCount + 31) / 32) * 4);
    // Dividing instead of multiplying stride by height avoids an overflow; a bits block shorter
    // than height rows is refused.
    if (!bits || bitsSize / stride < static_cast<std::size_t>(height)) {
        return SetError(gGetPictureError, kNoPicture);
    }
    const std::size_t pitch = static_cast<std::size_t>(pitchPixels) * 4;
    // The trailing () zero-fills the buffer, so padding pixels past `width` stay 0; nothrow new
    // gives null instead of throwing.
    std::unique_ptr<u8[]> pixels(new (std::nothrow) u8[pitch * static_cast<std::size_t>(height)]());
    if (!pixels) return SetError(gGetPictureError, kNoPicture);

    // The colour table follows the 40-byte header; indexes past what the block
    // holds read as black.
    const u8* palette = info + kBitmapHeaderSize;
    // A header block of exactly 40 bytes has no colour table, so every indexed pixel reads as
    // black.
    const std::size_t paletteCount = (infoSize - kBitmapHeaderSize) / 4;
    auto fromPalette = [&](u32 index, u8* out) {
        if (index < paletteCount) {
            out[0] = palette[index * 4 + 0];
            out[1] = palette[index * 4 + 1];
            out[2] = palette[index * 4 + 2];
        } else {
            out[0] = out[1] = out[2] = 0;
        }
        out[3] = 255;
    };

    for (i64 y = 0; y < height; ++y) {
        // Bottom-up data stores the last row first, so output row y reads source row height-1-y.
        const u8* row = bits + static_cast<std::size_t>(topDown ? y : height - 1 - y) * stride;
        u8* out = pixels.get() + static_cast<std::size_t>(y) * pitch;
        for (i64 x = 0; x < width; ++x) {
            u8* p = out + x * 4;
            switch (bitCount) {
                case 1: {
                    // The leftmost pixel is the top bit of each byte. This depth uses no colour
                    // table: a set bit is white, a clear bit black.
                    const bool set = (row[x >> 3] >> (7 - (x & 7))) & 1;
                    p[0] = p[1] = p[2] = set ? 255 : 0;
                    p[3] = 255;
                    break;
                }
                case 2: fromPalette((row[x >> 2] >> (6 - 2 * (x & 3))) & 3, p); break;
                case 4: fromPalette((row[x >> 1] >> (4 - 4 * (x & 1))) & 15, p); break;
                case 8: fromPalette(row[x], p); break;
                case 16: {
                    const u16 w = U16(row + x * 2);
                    // Five bits per channel, lowest bits into byte 0, scaled to 0..255: 31 gives
                    // 255 and 16 gives 131.
                    p[0] = static_cast<u8>((w & 31) * 255 / 31);
                    p[1] = static_cast<u8>(((w >> 5) & 31) * 255 / 31);
                    p[2] = static_cast<u8>(((w >> 10) & 31) * 255 / 31);
                    p[3] = 255;
                    break;
                }
                case 24:
                    p[0] = row[x * 3 + 0];
                    p[1] = row[x * 3 + 1];
                    p[2] = row[x * 3 + 2];
                    p[3] = 255;
                    break;
                default:  // 32
                    std::memcpy(p, row + x * 4, 4);
                    break;
            }
        }
    }
    SetPixels(std::move(pixels), static_cast<i32>(width), static_cast<i32>(height), static_cast<i32>(pitch));
    return nullptr;
}

// Both plug-in blocks are freed whatever the outcome, and the callback is called once after the
// attempt.
const char* Image::ImageSusieGetPicture(const platform::SharedLibrary& plugin, const u8* contents, std::size_t size,
                                        ImageProgressCallback callback) {
    auto getPicture = reinterpret_cast<ImagePluginGetPictureFn>(plugin.Symbol("GetPicture"));
    if (!getPicture) return SetError(gGetPictureError, kNoPictureInfo);
    void* info = nullptr;
    void* bits = nullptr;
    const int status =
        getPicture(reinterpret_cast<const char*>(contents), static_cast<long>(size), 1, &info, &bits, nullptr, 0);
    const char* error = nullptr;
    if (status != 0 || !info || !bits) {
        error = SetError(gGetPictureError, kNoPictureInfo);
    } else {
        error = ImageFromBitmap(static_cast<const u8*>(info), platform::PluginBlockSize(info),
                                static_cast<const u8*>(bits), platform::PluginBlockSize(bits));
    }
    platform::FreePluginBlock(info);
    platform::FreePluginBlock(bits);
    if (callback) callback(0);
    return error;
}

// Reads the whole file into memory, then tries the plug-ins in the order ListImagePlugins returns.
// The first one that accepts the file and decodes it wins. Returns null on success, otherwise the
// text in gSusieError.
const char* Image::ImageLoadSusie(const char* filePath, const char* pluginFolder, ImageProgressCallback callback) {
    std::FILE* file = platform::OpenRegularFile(filePath);
    if (!file) return SetError(gSusieError, kCannotOpen);
    std::vector<u8> contents;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0) {
        std::fclose(file);
        return SetError(gSusieError, kCannotOpen);
    }
    if (static_cast<std::size_t>(size) < kMinimumFileSize) {
        std::fclose(file);
        return SetError(gSusieError, kTooSmall);
    }
    if (size > kMaxFileSize) {
        std::fclose(file);
        return SetError(gSusieError, kTooLarge);
    }
    try {
        contents.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        return SetError(gSusieError, kNoMemory);
    }
    // Back to the start after measuring the size. A failed seek or short read shows up as a short
    // fread count.
    std::fseek(file, 0, SEEK_SET);
    const bool complete = std::fread(contents.data(), 1, contents.size(), file) == contents.size();
    std::fclose(file);
    if (!complete) return SetError(gSusieError, kCannotOpen);

    const std::vector<std::string> plugins = platform::ListImagePlugins(pluginFolder);
    if (plugins.empty()) return SetError(gSusieError, kNoPlugins);
    // Stays kNoMatchingPlugin if no plug-in accepts the file. Otherwise it becomes the decode
    // error of the last plug-in that accepted it and then failed.
    const char* error = SetError(gSusieError, kNoMatchingPlugin);
    for (const std::string& path : plugins) {
        if (callback) callback(0);
        platform::SharedLibrary plugin;
        // A plug-in that fails to open, lacks IsSupported, rejects the file or fails to decode is
        // dropped at the end of its iteration.
        if (!plugin.Open(path)) continue;
        auto isSupported = reinterpret_cast<ImagePluginIsSupportedFn>(plugin.Symbol("IsSupported"));
        if (!isSupported || isSupported(filePath, contents.data()) == 0) continue;
        const char* pictureError = ImageSusieGetPicture(plugin, contents.data(), contents.size(), callback);
        if (!pictureError) {
            // The successful plug-in is moved into the process-wide list rather than dropped with
            // the loop variable.
            LoadedPlugins().push_back(std::move(plugin));
            return nullptr;
        }
        error = SetError(gSusieError, pictureError);
    }
    return error;
}
