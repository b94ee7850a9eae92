#pragma once
// The image archives every picture of the game comes from. They are checked
// once before the start, so that a missing or damaged archive stops the game
// with a message instead of leaving it drawing blank pictures.
#include <string>
#include <vector>

inline constexpr const char* kImageArchiveFiles[] = {"vsk1.dat", "vsk2.dat", "vsk3.dat", "vsk4.dat", "vsk7.dat"};

// Checks each image archive in `folder` (opens, has the archive header, every
// entry header fits the file; no pixels are read). Returns an empty string
// when all are usable, otherwise a message naming the first that is not.
// `notes`, when given, receives a line for each entry whose width and height
// do not fit its data (naming the archive and the entry): the game goes on
// with it.
std::string CheckImageArchives(const std::string& folder, std::vector<std::string>* notes = nullptr);
