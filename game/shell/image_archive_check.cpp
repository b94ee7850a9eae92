/*
 * Checks the archives in kImageArchiveFiles in order and turns each reader result into a message
 * for the player. Entry notes are collected for every archive checked. The check stops at the
 * first archive that fails, so later archives are neither checked nor noted.
 */
#include "game/shell/image_archive_check.h"

#include <filesystem>

#include "engine/image/lag_archive.h"

namespace {

// `text` without `prefix` where it starts with it.
std::string WithoutPrefix(std::string text, const std::string& prefix) {
    // rfind with start 0 only matches at the very start, so a prefix found later in the text is
    // kept.
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

}  // namespace

std::string CheckImageArchives(const std::string& folder, std::vector<std::string>* notes) {
    for (const char* name : kImageArchiveFiles) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::vector<std::string> found;
        const LagResult r = LagCheckArchive(path.c_str(), name, &found);
        // The reader's messages start with the archive's name.
        const std::string prefix = std::string(name) + ": ";
        for (const std::string& note : found) {
            if (notes) notes->push_back("the image archive " + path.string() + ": " + WithoutPrefix(note, prefix));
        }
        if (r.ok()) continue;
        std::string text = "the image archive " + path.string();
        std::string detail = WithoutPrefix(r.message, prefix);
        if (r.status == LagStatus::kCannotOpen) {
            detail = WithoutPrefix(detail, "cannot open: ");
            std::error_code ec;
            // A cannot-open result is called missing when the path does not exist and unreadable
            // otherwise; an error from exists counts as missing.
            text += std::filesystem::exists(path, ec) ? " cannot be read (" + detail + ")" : " is missing";
        } else {
            text += " is damaged (" + detail + ")";
        }
        text += "; the game needs its image archives (";
        for (const char* each : kImageArchiveFiles) {
            // This compares pointers, so the comma is left out only before the array's first
            // entry.
            if (each != kImageArchiveFiles[0]) text += ", ";
            text += each;
        }
        text += ") beside the program";
        return text;
    }
    return {};
}
