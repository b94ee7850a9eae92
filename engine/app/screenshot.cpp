/*
 * Saves the back buffer as a PNG after the frames listed in Options().screenshotAt, and prints a
 * hash of its pixels after every pictureHashEvery-th drawn frame. SavedFrames and g_failed are the
 * state one run shares. The set keeps any frame from being saved twice, the flag remembers a
 * failed save for ScreenshotFailed, and ResetScreenshots clears both before a new run.
 */
#include "engine/app/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/app/run_options.h"
#include "engine/graphics/device.h"
#include "platform/gfx/device.h"
#include "platform/gfx/present.h"

namespace {

std::set<i64>& SavedFrames() {
    static std::set<i64> saved;
    return saved;
}

bool g_failed = false;

// Returns false so that callers can end with `return Failed(...)`.
bool Failed(const std::string& message) {
    std::fprintf(stderr, "tolvarin: %s\n", message.c_str());
    g_failed = true;
    return false;
}

}  // namespace

std::string ScreenshotPath(const std::string& folder, i64 frame) {
    char name[48];
    // At least six digits: frame 42 gives frame-000042.png, and larger numbers simply get more
    // digits.
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
    return (std::filesystem::path(folder) / name).string();
}

void ResetScreenshots() {
    SavedFrames().clear();
    g_failed = false;
}

bool ScreenshotFailed() { return g_failed; }

bool SaveScreenshotAfterFrame(i64 framesRun) {
    const RunOptions& options = Options();
    if (framesRun <= 0 || options.screenshotAt.empty()) return true;
    if (std::find(options.screenshotAt.begin(), options.screenshotAt.end(), framesRun) == options.screenshotAt.end())
        return true;
    // The frame is marked before the save is tried, so a failed save is not tried again for that
    // frame.
    if (!SavedFrames().insert(framesRun).second) return true;
    // By default beside the program (the current folder while it runs).
    const std::string folder = options.screenshotDir.empty() ? kDefaultScreenshotFolder : options.screenshotDir;
    const std::string path = ScreenshotPath(folder, framesRun);
    std::error_code ec;
    // Any error creating the folder is not reported here; it shows up as a failed write below.
    std::filesystem::create_directories(folder, ec);
    platform::gfx::Direct3DSurface8* back = nullptr;
    if (!GetBackBuffer(&back)) return Failed("no back buffer for the screenshot " + path);
    std::string why;
    const bool saved = platform::gfx::SaveSurfacePng(path, back, &why);
    // Released before the result is checked, so the buffer reference is dropped on both paths.
    back->Release();
    if (!saved) return Failed("cannot write the screenshot " + path + ": " + why);
    return true;
}

void PrintPictureHashAfterFrame(i64 framesRun) {
    const i32 every = Options().pictureHashEvery;
    // With every set to 10, frames 10, 20 and so on are hashed, but only the ones FrameDrawn
    // allows; with --no-draw nothing is printed.
    if (every <= 0 || framesRun <= 0 || framesRun % every != 0 || !FrameDrawn(Options(), framesRun)) return;
    platform::gfx::Direct3DSurface8* back = nullptr;
    if (!GetBackBuffer(&back)) return;
    const unsigned long long hash = platform::gfx::HashSurface(back);
    back->Release();
    std::printf("picture %lld %016llx\n", static_cast<long long>(framesRun), hash);
}
