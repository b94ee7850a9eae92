#include "platform/system.h"

#include <SDL.h>
#include <dlfcn.h>
#include <sched.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/fault_points.h"
#include "platform/window.h"

namespace platform {

std::string ProgramFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string path(buf);
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return path;
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool SetCurrentFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

bool MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;  // something that is not a folder has the name
    return false;
}

namespace {

std::string Convert(const std::string& in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return in;  // NOLINT(performance-no-int-to-ptr): iconv's failure
    std::string out;
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[256];
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // An unmappable or broken sequence: mark it and go on.
            out += '?';
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

SingleInstanceLock::~SingleInstanceLock() { Release(); }

bool SingleInstanceLock::Acquire(const std::string& folder) {
    Release();
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // nothing to lock: do not refuse to run
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return !held;  // a file system without locks does not refuse either
    }
    fd_ = fd;
    return true;
}

void SingleInstanceLock::Release() {
    if (fd_ >= 0) {
        flock(fd_, LOCK_UN);
        close(fd_);
        fd_ = -1;
    }
}

namespace {

MessageBoxSink g_messageBoxSink = nullptr;

volatile std::sig_atomic_t g_leaveSignal = 0;

void OnLeaveSignal(int signal) {
    if (g_leaveSignal == 0) g_leaveSignal = signal;
}

DisplayLostRoutine g_displayLostRoutine = nullptr;

// The display library's handler of a broken connection. It must not return
// (the library would end the program through exit(), whose handlers wait on
// threads that never finish), so it leaves with _exit.
int OnDisplayLost(void*) {
    static bool leaving = false;
    if (!leaving) {
        leaving = true;
        std::fprintf(stderr, "tolvarin: the display went away; leaving\n");
        if (g_displayLostRoutine) g_displayLostRoutine();
    }
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace

void InstallLeaveSignals() {
    // SDL's own handlers would turn the signals into its quit event; these
    // stand in their place.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnLeaveSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second signal ends the program at once
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int LeaveSignal() { return g_leaveSignal; }

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void SetDisplayLostRoutine(DisplayLostRoutine routine) { g_displayLostRoutine = routine; }

void WatchDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    // SDL loads the X library itself; its handler is set through the copy
    // already loaded.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(OnDisplayLost);
    dlclose(x11);
}

void SetMessageBoxSink(MessageBoxSink sink) { g_messageBoxSink = sink; }

namespace {

// The bytes of the UTF-8 character that begins at `at`.
std::size_t CharacterBytes(const std::string& text, std::size_t at) {
    std::size_t n = 1;
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

std::size_t CharacterColumns(char lead) { return static_cast<unsigned char>(lead) < 0x80 ? 1 : 2; }

std::size_t TextColumns(const std::string& text) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < text.size(); at += CharacterBytes(text, at)) columns += CharacterColumns(text[at]);
    return columns;
}

// The bytes of the first line a word too long for a line gives: after its
// last '/' within the line, else as many characters as fit (one at least).
std::size_t FirstLineOfWord(const std::string& word, std::size_t columns) {
    std::size_t fit = 0;
    std::size_t afterSlash = 0;
    std::size_t used = 0;
    for (std::size_t at = 0; at < word.size();) {
        const std::size_t bytes = CharacterBytes(word, at);
        used += CharacterColumns(word[at]);
        if (used > columns) break;
        at += bytes;
        fit = at;
        if (word[at - 1] == '/' && at < word.size()) afterSlash = at;
    }
    if (afterSlash > 0) return afterSlash;
    return fit > 0 ? fit : CharacterBytes(word, 0);
}

// One line of the text (no line end in it), wrapped.
void WrapLine(const std::string& text, std::size_t columns, std::string& out) {
    std::string line;
    std::size_t width = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // The spaces before the next word, and the word.
        const std::size_t wordStart = std::min(text.find_first_not_of(' ', at), text.size());
        const std::size_t wordEnd = std::min(text.find(' ', wordStart), text.size());
        const std::size_t spaces = wordStart - at;
        std::string word = text.substr(wordStart, wordEnd - wordStart);
        const std::size_t wordWidth = TextColumns(word);
        if (width + spaces + wordWidth <= columns) {
            line += text.substr(at, wordEnd - at);
            width += spaces + wordWidth;
            at = wordEnd;
            continue;
        }
        at = wordEnd;
        if (word.empty()) break;  // spaces at the end that do not fit
        // The word starts a new line; the spaces before it go.
        if (!line.empty()) {
            out += line + "\n";
            line.clear();
        }
        while (TextColumns(word) > columns) {
            const std::size_t cut = FirstLineOfWord(word, columns);
            out += word.substr(0, cut) + "\n";
            word.erase(0, cut);
        }
        line = word;
        width = TextColumns(word);
    }
    out += line;
}

}  // namespace

std::string WrapMessageText(const std::string& text, std::size_t columns) {
    if (columns == 0) return text;
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        WrapLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start), columns, out);
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

bool ShowMessageBoxOnDisplay(std::uint32_t type, const std::string& caption, const std::string& text) {
    bool display = SDL_WasInit(SDL_INIT_VIDEO) != 0 &&
                   std::strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "dummy", "dummy") != 0;
    if (!display) {
        const char* env = std::getenv("SDL_VIDEODRIVER");
        bool dummy = env && std::strcmp(env, "dummy") == 0;
        bool anyDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        display = !dummy && anyDisplay && !SDL_WasInit(SDL_INIT_VIDEO);
    }
    if (!display) return false;
    Uint32 flags = (type & 0x10)           ? SDL_MESSAGEBOX_ERROR
                   : (type & 0x30) == 0x30 ? SDL_MESSAGEBOX_WARNING
                                           : SDL_MESSAGEBOX_INFORMATION;
    const std::string c = SjisToUtf8(caption);
    // A long line would make the box wider than a small screen.
    const std::string t = WrapMessageText(SjisToUtf8(text), kMessageBoxColumns);
    // Over the game's window when there is one, so that a full-screen game
    // does not hide the box it waits on.
    return SDL_ShowSimpleMessageBox(flags, c.c_str(), t.c_str(), static_cast<SDL_Window*>(NativeWindow())) == 0;
}

int MessageBox(std::uint32_t type, const std::string& caption, const std::string& text) {
    if (g_messageBoxSink) {
        g_messageBoxSink(type, caption, text);
        return 1;
    }
    if (!ShowMessageBoxOnDisplay(type, caption, text)) {
        std::fprintf(stderr, "%s: %s\n", SjisToUtf8(caption).c_str(), SjisToUtf8(text).c_str());
    }
    return 1;
}

namespace {

// What is in the way under a save's temporary name, for the message ("a
// symbolic link"); empty when nothing is there.
std::string EntryKind(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "a file";
}

bool Fail(int error, std::string* why, std::string text = {}) {
    if (why) *why = text.empty() ? std::strerror(error) : std::move(text);
    errno = error;
    return false;
}

// With ReplaceAt::kRegularFileOnly: fails when something other than a regular
// file is under `path`, saying what it is.
bool CheckReplaced(const std::string& path, ReplaceAt replace, std::string* why) {
    if (replace != ReplaceAt::kRegularFileOnly) return true;
    const std::string kind = EntryKind(path);
    if (kind.empty() || kind == "a file") return true;
    return Fail(EEXIST, why, "its name is taken by " + kind + ", which is left as it is");
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const void* bytes, std::size_t size, std::string* why,
                     ReplaceAt replace) {
    std::string tmp = path + ".tmp";
    if (FaultSet(Fault::SaveFolderReadOnly)) return Fail(EROFS, why);
    if (!CheckReplaced(path, replace, why)) return false;
    // A regular file under the temporary name is what an interrupted save
    // leaves: it is removed, never written into (it may be a hard link to
    // another file). Anything else there was not made by a save and is left
    // as it is: a link is never followed, a FIFO never waited on.
    struct stat st {};
    if (lstat(tmp.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(tmp.c_str()) != 0 && errno != ENOENT) {
        const int error = errno;
        return Fail(
            error, why,
            "its temporary file \"" + tmp + "\", left by an earlier save, cannot be removed: " + std::strerror(error));
    }
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        const std::string kind = error == EEXIST ? EntryKind(tmp) : std::string();
        if (kind.empty()) return Fail(error, why);
        return Fail(error, why,
                    "its temporary file \"" + tmp + "\" is " + kind +
                        ", not a file a save left; it is left as it is (remove it for the save to be made)");
    }
    const char* p = static_cast<const char*>(bytes);
    std::size_t left = size;
    while (left > 0) {
        ssize_t n = FaultSet(Fault::SaveDiskFull) ? (errno = ENOSPC, -1) : write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(fd);
            unlink(tmp.c_str());
            return Fail(error, why);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Both are done: a failed flush must not leave the file open.
    const bool flushed = fsync(fd) == 0;
    const int flushError = errno;
    if (close(fd) != 0 || !flushed) {
        const int error = flushed ? errno : flushError;
        unlink(tmp.c_str());
        return Fail(error, why);
    }
    // Looked at again: something may have been put there meanwhile.
    if (!CheckReplaced(path, replace, why)) {
        const int error = errno;
        unlink(tmp.c_str());
        errno = error;
        return false;
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(tmp.c_str());
        return Fail(error, why);
    }
    return true;
}

std::string SjisToUtf8(const std::string& sjis) { return Convert(sjis, "UTF-8", "CP932"); }
std::string Utf8ToSjis(const std::string& utf8) { return Convert(utf8, "CP932", "UTF-8"); }

}  // namespace platform
