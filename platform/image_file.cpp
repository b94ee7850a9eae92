/*
 * Loads a picture file into tightly packed BGRA bytes using stb_image. The size in the file's
 * header is checked against kMaxImagePixels before decoding and checked again afterwards. The
 * decoder's RGBA output is then reordered byte by byte into the caller's vector.
 */
#include "platform/image_file.h"

#include <stb/stb_image.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/regular_file.h"

namespace platform {
namespace {

// The most pixels a picture file may hold (8,192 x 8,192).
constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 26;

// The product is taken in 64 bits, so 65,536 x 65,536 is rejected instead of overflowing int. A
// zero or negative side also fails.
bool SizeInRange(int w, int h) {
    return w > 0 && h > 0 && static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) <= kMaxImagePixels;
}

}  // namespace

bool LoadImageFileBgra(const char* path, std::int32_t& width, std::int32_t& height, std::vector<std::uint8_t>& bgra,
                       std::string& error) {
    // The outputs are reset first, so every failure leaves width and height at 0 and bgra empty.
    width = 0;
    height = 0;
    bgra.clear();
    if (!path) {
        error = "no image file named";
        return false;
    }
    FileOpenError openError;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFile(path, &openError), std::fclose);
    if (!file) {
        error = std::string(path) + ": cannot read the image (" + openError.reason + ")";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The size in the file's header is checked before the decoder allocates
    // the pixels it gives.
    if (stbi_info_from_file(file.get(), &w, &h, &channels) != 0 && !SizeInRange(w, h)) {
        error = std::string(path) + ": image size " + std::to_string(w) + " x " + std::to_string(h) +
                " out of range (at most " + std::to_string(kMaxImagePixels) + " pixels)";
        return false;
    }
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_file(file.get(), &w, &h, &channels, 4),
                                                     stbi_image_free);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = std::string(path) + ": cannot read the image (" + (reason ? reason : "unknown") + ")";
        return false;
    }
    // This second check is needed because a header that the info call could not read skips the
    // first check.
    if (!SizeInRange(w, h)) {
        error = std::string(path) + ": image size out of range";
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    bgra.resize(count * 4);
    const stbi_uc* p = pixels.get();
    // Asking stb for 4 channels gives R, G, B, A per pixel. Swapping bytes 0 and 2 turns red 10,
    // green 20, blue 30, alpha 255 into the bytes 30, 20, 10, 255.
    for (std::size_t i = 0; i < count; ++i) {
        bgra[i * 4 + 0] = p[i * 4 + 2];
        bgra[i * 4 + 1] = p[i * 4 + 1];
        bgra[i * 4 + 2] = p[i * 4 + 0];
        bgra[i * 4 + 3] = p[i * 4 + 3];
    }
    width = w;
    height = h;
    return true;
}

}  // namespace platform
