#include "game/shell/image_archive_check.h"

#include <filesystem>

#include "engine/image/lag_archive.h"

std::string CheckImageArchives(const std::string& folder, std::vector<std::string>* notes) {
    for (const char* name : kImageArchiveFiles) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::vector<std::string> found;
        const LagResult r = LagCheckArchive(path.c_str(), name, &found);
        // The reader's messages start with the archive's name.
        const std::string prefix = std::string(name) + ": ";
        for (std::string& note : found) {
            if (note.rfind(prefix, 0) == 0) note.erase(0, prefix.size());
            if (notes) notes->push_back("the image archive " + path.string() + ": " + note);
        }
        if (r.ok()) continue;
        std::string text = "the image archive " + path.string();
        std::string detail = r.message;
        if (detail.rfind(prefix, 0) == 0) detail.erase(0, prefix.size());
        if (r.status == LagStatus::kCannotOpen) {
            const std::string opening = "cannot open: ";
            if (detail.rfind(opening, 0) == 0) detail.erase(0, opening.size());
            std::error_code ec;
            text += std::filesystem::exists(path, ec) ? " cannot be read (" + detail + ")" : " is missing";
        } else {
            text += " is damaged (" + detail + ")";
        }
        text += "; the game needs its image archives (";
        for (const char* each : kImageArchiveFiles) {
            if (each != kImageArchiveFiles[0]) text += ", ";
            text += each;
        }
        text += ") beside the program";
        return text;
    }
    return {};
}
