#pragma once
// Process-level services: program folder, single-copy guard, message boxes,
// folders.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The folder of the running program (from /proc/self/exe), with '/' separators.
std::string ProgramFolder();
// The processors this process may run on (its affinity, as taskset sets it),
// at least 1.
int UsableProcessors();
bool SetCurrentFolder(const std::string& path);
// Creates a folder; an existing one is no error. False, with errno saying
// why, when it cannot be made (ENOTDIR: a file of that name is in the way).
bool MakeFolder(const std::string& path);

// Single-copy guard: an exclusive lock on the program's folder itself, where
// its save files are, so every copy started from that folder finds it
// whatever its environment; no file is made, so nothing is left behind, and
// the lock ends with the process however it ends. Acquire returns false when
// another copy holds it (true, unguarded, when the folder cannot be locked at
// all).
class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    bool Acquire(const std::string& folder);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Leaving on a signal: after InstallLeaveSignals, SIGTERM, SIGINT and SIGHUP
// ask the program to leave as the window's close box does (the message pump
// turns the request into WM_CLOSE); a second signal ends it at once.
void InstallLeaveSignals();
// The signal that asked the program to leave; 0 when none did.
int LeaveSignal();
// A write past the process's file-size limit (ulimit -f) then fails with
// EFBIG, as on a full disk, instead of ending the program with SIGXFSZ: the
// save says so, keeps the old file and removes its temporary file, and the
// game goes on.
void IgnoreFileSizeSignal();

// A lost display (the X server ended) cannot be answered by going on: the
// display library ends the program from inside its call. The routine set here
// runs first (the program's own end-of-run saves), then the program leaves
// with status 1 and a message. Null: nothing runs first.
using DisplayLostRoutine = void (*)();
void SetDisplayLostRoutine(DisplayLostRoutine routine);
// Hooks the display library's fatal-error handler once a video driver is up
// (the X11 driver only; others need nothing).
void WatchDisplay();

// Message box with a caption and a text (both in the engine's code page, Shift-JIS,
// converted to UTF-8 for display). Shown with SDL when a display exists, its text
// wrapped to kMessageBoxColumns (WrapMessageText), written to standard error
// otherwise. Returns 1 (IDOK).
int MessageBox(std::uint32_t type, const std::string& caption, const std::string& text);
// The box alone: shown when a display exists (the sink is not asked); false
// when no box could be shown.
bool ShowMessageBoxOnDisplay(std::uint32_t type, const std::string& caption, const std::string& text);
// The longest line of a message box, in columns: a box of such lines stays
// narrower than a 640-pixel screen in the display library's message-box font.
constexpr std::size_t kMessageBoxColumns = 64;
// Breaks the UTF-8 `text` into lines of at most `columns` columns: at spaces
// where it can (the spaces there are dropped), and a word longer than a line
// after its last '/' that fits, else where the line is full. A character
// outside ASCII takes two columns (the Japanese texts' full-width characters);
// a line end already in the text stays.
std::string WrapMessageText(const std::string& text, std::size_t columns);
// Tests catch message boxes here instead (null restores the normal road). The
// caption and text reach the sink as given (Shift-JIS).
using MessageBoxSink = void (*)(std::uint32_t type, const std::string& caption, const std::string& text);
void SetMessageBoxSink(MessageBoxSink sink);

// Writes `bytes` to `path` through a temporary file in the same folder
// ("`path`.tmp") that is flushed and renamed over the old file, so an
// interrupted save keeps the previous good file. The temporary file is always
// made new: a regular file left under its name by an interrupted save is
// removed first, and anything else there (a symbolic link, a FIFO, a folder)
// is neither followed nor written into, and fails the save. Returns false when
// anything failed (the old file stays), with errno set and `why`, when given,
// saying what went wrong (the temporary file's name and what is in its way, or
// the system's reason). The rename takes the name whatever is under it (a link
// there is replaced, never followed); with `kRegularFileOnly`, only a regular
// file under the name is replaced, and anything else there (a symbolic link, a
// folder, a FIFO) fails the write and is left as it is.
enum class ReplaceAt { kAnything, kRegularFileOnly };
bool WriteFileAtomic(const std::string& path, const void* bytes, std::size_t size, std::string* why = nullptr,
                     ReplaceAt replace = ReplaceAt::kAnything);

// Shift-JIS (code page 932) to UTF-8; bytes that cannot be mapped become '?'.
std::string SjisToUtf8(const std::string& sjis);
std::string Utf8ToSjis(const std::string& utf8);

}  // namespace platform
