/*
 * Runs a program in a forked child whose standard output and error go to two pipes, drains them
 * until a deadline, then reaps the child and records how it ended. The RunningProgram constructor
 * builds argv and the environment, forks and sets the deadline. WaitForOutput and Finish both read
 * through Pump. Finish is the only place the child is reaped; after it, the other calls do
 * nothing. The rest parses the program's hash and status lines, writes input files and sets up a
 * folder for each test under the build folder.
 */
#include "tests/support/program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The last `lines` lines of a stream, for messages that must stay readable.
std::string Tail(const std::string& text, int lines) {
    // A final newline is stepped over so it does not count as an empty last line. The scan stops
    // at the newline that opens the last `lines` lines: for "a\nb\nc\n" with 2, `at` stops at 2
    // and the result is "[...]\nb\nc\n".
    std::size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n') --at;
    int seen = 0;
    while (at > 0) {
        if (text[at - 1] == '\n' && ++seen == lines) break;
        --at;
    }
    return (at > 0 ? "[...]\n" : "") + text.substr(at);
}

std::string Quoted(const std::string& arg) {
    // An argument with no space, quote, backslash or dollar is shown bare. Any other, and the
    // empty one, goes in single quotes with each quote written as '\'', so it's becomes 'it'\''s'.
    if (!arg.empty() && arg.find_first_of(" \t\n'\"\\$") == std::string::npos) return arg;
    std::string q = "'";
    for (char c : arg) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// The environment of the child: the test's own with `extra` set on top.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
    // Keying by name lets `extra` replace a variable of the same name rather than add a second
    // one, and hands the child the variables sorted. Entries without '=' are dropped.
    std::map<std::string, std::string> vars;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : extra) vars[name] = value;
    std::vector<std::string> out;
    out.reserve(vars.size());
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

// Closes only ends that are open and marks both -1, so a pair left half-made by a failed pipe2 can
// be passed in.
void CloseBoth(int fds[2]) {
    for (int i = 0; i < 2; ++i) {
        if (fds[i] >= 0) close(fds[i]);
        fds[i] = -1;
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const ProgramResult& r) {
    os << "\n$ " << r.command << "\n";
    // A program that could not start shows only the reason kept in `err`. The stream ends are cut
    // to 40 lines of stderr and 10 of stdout.
    if (!r.started) {
        os << "could not be started: " << r.err << "\n";
        return os;
    }
    if (r.timedOut) {
        os << "killed after its time limit of " << r.elapsed.count() << " ms\n";
    } else if (r.signal != 0) {
        os << "ended by signal " << r.signal << " (" << strsignal(r.signal) << ")\n";
    } else {
        os << "exit code " << r.exitCode << " after " << r.elapsed.count() << " ms\n";
    }
    os << "--- stderr ---\n" << Tail(r.err, 40) << "\n--- stdout ---\n" << Tail(r.out, 10) << "\n";
    return os;
}

RunningProgram::RunningProgram(const ProgramRun& run) {
    // The command string serves messages only; the program itself is started from argv, with no
    // shell involved.
    result_.command = Quoted(run.program.string());
    for (const std::string& a : run.args) {
        result_.command += ' ';
        result_.command += Quoted(a);
    }

    // Everything the child needs is made before fork: after it, the child only
    // calls what is safe there.
    std::vector<std::string> argStorage;
    // argv[0] is the program path, and execve also takes it as the file to run, so a relative path
    // resolves in the child after its chdir.
    argStorage.push_back(run.program.string());
    argStorage.insert(argStorage.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    for (std::string& a : argStorage) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStorage = ChildEnvironment(run.env);
    std::vector<char*> envp;
    for (std::string& e : envStorage) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string dir = run.workingDir.string();
    // The optional is unpacked here so that the child reads only plain values.
    const bool hasFileSizeLimit = run.fileSizeLimit.has_value();
    const rlim_t fileSizeLimit = static_cast<rlim_t>(run.fileSizeLimit.value_or(0));

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    // O_CLOEXEC keeps these ends out of programs started later. The child's dup2 copies lose the
    // flag, so only its descriptors 1 and 2 carry the pipes into the program.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        result_.err = std::string("pipe: ") + std::strerror(errno);
        CloseBoth(outPipe);
        CloseBoth(errPipe);
        return;
    }
    // The clock starts before fork, so both elapsed time and the deadline include start-up.
    start_ = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        result_.err = std::string("fork: ") + std::strerror(errno);
        CloseBoth(outPipe);
        CloseBoth(errPipe);
        return;
    }
    if (pid == 0) {
        // Its own process group, so that the time limit ends anything it started.
        setpgid(0, 0);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        // Standard input reads /dev/null, so the program never waits on the test's terminal.
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        // A test's own ignoring of SIGXFSZ (FileSizeLimit) is not passed on:
        // what the program does at the limit is its own.
        signal(SIGXFSZ, SIG_DFL);
        if (hasFileSizeLimit) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Exit code 127, with a line on the captured stderr, marks both a folder that cannot be
        // entered and a failed execve.
        if (!dir.empty() && chdir(dir.c_str()) != 0) {
            const char message[] = "cannot enter the working folder\n";
            (void)!write(STDERR_FILENO, message, sizeof(message) - 1);
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        const char message[] = "cannot start the program\n";
        (void)!write(STDERR_FILENO, message, sizeof(message) - 1);
        _exit(127);
    }
    setpgid(pid, pid);  // also from this side, so the kill below never misses
    pid_ = pid;
    result_.started = true;
    // The parent closes its write ends so that reads see end-of-file once the program's side has
    // closed. Finish takes read ends still open at the deadline as a timeout.
    close(outPipe[1]);
    close(errPipe[1]);
    fds_[0] = outPipe[0];
    fds_[1] = errPipe[0];
    std::chrono::milliseconds limit = run.timeLimit;
#if defined(__SANITIZE_ADDRESS__)
    // With kSanitizerSlowdown at 8, the default 120 s limit becomes 960 s.
    limit *= kSanitizerSlowdown;
#endif
    deadline_ = start_ + limit;
}

RunningProgram::~RunningProgram() {
    // The whole group is killed, then Finish reaps the child. The kill closes the pipes, so Finish
    // returns without waiting out the deadline.
    if (pid_ > 0 && !finished_) {
        kill(-pid_, SIGKILL);
        Finish();
    }
    for (int& fd : fds_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

bool RunningProgram::Pump(Clock::time_point until, const std::function<bool(const std::string&)>& done) {
    char buffer[65536];
    for (;;) {
        // `done` is checked before each wait, so output already read can satisfy it at once. The
        // result is true only when `done` holds.
        if (done && done(result_.out)) return true;
        if (fds_[0] < 0 && fds_[1] < 0) return false;
        // Rounded down to whole milliseconds: less than 1 ms left counts as time up.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        // A closed stream has fd -1, which poll skips, leaving its revents 0.
        pollfd fds[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        std::string* sinks[2] = {&result_.out, &result_.err};
        for (int i = 0; i < 2; ++i) {
            // Hang-up as well as input makes revents nonzero, so the read that returns 0 closes
            // that stream. Each ready stream gets one read of up to 64 KiB per round.
            if (fds_[i] < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds_[i], buffer, sizeof(buffer));
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds_[i]);
                fds_[i] = -1;
            }
        }
    }
}

bool RunningProgram::WaitForOutput(const std::function<bool(const std::string& out)>& done,
                                   std::chrono::milliseconds limit) {
    // Once the program could not start, or Finish has run, there is nothing to wait for. Otherwise
    // the wait ends at the earlier of the run's deadline and `limit` from now.
    if (!result_.started || finished_) return false;
    return Pump(std::min(deadline_, Clock::now() + limit), done);
}

void RunningProgram::Signal(int signal) {
    // Only the program itself gets the signal, not its group as with the kills at the limit.
    if (pid_ > 0 && !finished_) kill(pid_, signal);
}

ProgramResult RunningProgram::Finish() {
    if (!result_.started || finished_) return result_;
    // The pipes are drained before waitpid, so a program that writes more than a pipe holds cannot
    // block the wait. A second call returns the stored result.
    Pump(deadline_, nullptr);
    result_.timedOut = fds_[0] >= 0 || fds_[1] >= 0;
    if (result_.timedOut) kill(-pid_, SIGKILL);
    for (int& fd : fds_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int status = 0;
    // Retried only when a signal interrupts it.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    // Anything the program left running in its group goes with it.
    kill(-pid_, SIGKILL);
    finished_ = true;
    result_.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
    // A timed-out run keeps exitCode -1 and signal 0, though SIGKILL ended it.
    if (!result_.timedOut) {
        if (WIFEXITED(status)) result_.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
    }
    return result_;
}

// The temporary runs from start to end here. Finish has already run, so its destructor kills
// nothing.
ProgramResult RunProgram(const ProgramRun& run) { return RunningProgram(run).Finish(); }

std::vector<FrameHash> ParseFrameHashes(const std::string& out) {
    std::vector<FrameHash> hashes;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word;
        FrameHash h;
        // Each line is read as "<word> <frame> ...". Lines that do not start that way are skipped.
        if (!(fields >> word >> h.frame)) continue;
        // A frame line is kept only with a hash of exactly 16 characters.
        if (word == "frame" && fields >> h.hash && h.hash.size() == 16) hashes.push_back(h);
        // A parts line attaches its rest to the last kept frame only when the frame numbers agree.
        // So "frame 120 <hash>" followed by "parts 120 player a" gives parts "player a"; a parts
        // line with no matching frame line before it is dropped.
        if (word == "parts" && !hashes.empty() && hashes.back().frame == h.frame) {
            std::getline(fields >> std::ws, hashes.back().parts);
        }
    }
    return hashes;
}

std::vector<RunStatus> ParseStatusLines(const std::string& out) {
    std::vector<RunStatus> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word;
        RunStatus s;
        if (!(fields >> word >> s.frame) || word != "status") continue;
        // clang-format off
        const std::pair<const char*, int*> named[] = {
            {"scene", &s.scene}, {"stage", &s.stage}, {"stage-frame", &s.stageFrame},
            {"phase", &s.phase}, {"script-frame", &s.scriptFrame}, {"lives", &s.lives},
            {"points", &s.points}, {"score", &s.score}};
        // clang-format on
        bool complete = true;
        // The names must come in exactly this order, each followed by an integer. Once one read
        // fails the stream stays failed, so a line with any missing, reordered or non-numeric
        // field is dropped whole.
        for (const auto& [name, value] : named) {
            if (!(fields >> word >> *value) || word != name) complete = false;
        }
        if (complete) lines.push_back(s);
    }
    return lines;
}

void WriteInputWords(const fs::path& path, const std::vector<std::uint16_t>& words) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    for (std::uint16_t w : words) {
        // Low byte first: 0x1234 is written as 34 12. The file is truncated, so an empty list
        // leaves an empty file.
        const char bytes[2] = {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
        f.write(bytes, 2);
    }
}

namespace {

void Link(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // When no hard link can be made, the file is copied over any existing one; a failed copy
    // throws.
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

}  // namespace

ProgramFolder::ProgramFolder(const std::vector<std::string>& extraFiles, const std::string& folderName) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder is named suite.test[.name].pid, with '/' from parameterised test names turned
    // into '_'. The pid keeps concurrent runs of the same test apart.
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
    if (!folderName.empty()) name += "." + folderName;
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const fs::path build(TOLVARIN_BUILD_DIR);
    dir_ = build / "program-tests" / (name + "." + std::to_string(getpid()));
    // Anything left under that name is removed first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Link(build / "tolvarin", dir_ / "tolvarin");
    for (const auto& entry : fs::directory_iterator(build)) {
        const std::string file = entry.path().filename().string();
        // Matched on both ends: a build file whose name begins with "vsk" and ends in ".dat" is
        // linked, as is any name that equals an entry of extraFiles exactly.
        const bool archive = file.rfind("vsk", 0) == 0 && entry.path().extension() == ".dat";
        bool extra = false;
        for (const std::string& e : extraFiles) extra = extra || file == e;
        if (archive || extra) Link(entry.path(), dir_ / file);
    }
}

ProgramFolder::~ProgramFolder() {
    std::error_code ec;
    // The error code keeps a failed removal from throwing in a destructor. HasFailure looks at the
    // current test so far, so a failed test's folder stays behind.
    if (!::testing::Test::HasFailure()) fs::remove_all(dir_, ec);
}

ProgramResult ProgramFolder::Run(const std::vector<std::string>& args, std::chrono::milliseconds timeLimit) const {
    return RunProgram(HeadlessRun(args, timeLimit));
}

ProgramRun ProgramFolder::HeadlessRun(const std::vector<std::string>& args, std::chrono::milliseconds timeLimit) const {
    ProgramRun run;
    run.program = dir_ / "tolvarin";
    run.args.push_back("--headless");
    run.args.insert(run.args.end(), args.begin(), args.end());
    run.workingDir = dir_;
    // XDG_RUNTIME_DIR points into the folder. Leak checks are off, and a sanitizer error aborts
    // the program, which then ends by signal.
    run.env = {{"SDL_VIDEODRIVER", "dummy"},
               {"SDL_AUDIODRIVER", "dummy"},
               {"XDG_RUNTIME_DIR", dir_.string()},
               {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
    run.timeLimit = timeLimit;
    return run;
}

}  // namespace testing_support
