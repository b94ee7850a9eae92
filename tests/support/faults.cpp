/*
 * Keeps one atomic switch for each platform fault point and gives the platform a lookup over them.
 * FileSizeLimit lowers the process's soft file size limit with SIGXFSZ ignored, and puts both back
 * when it goes.
 */
#include "tests/support/faults.h"

#include <csignal>
#include <sys/resource.h>

#include <atomic>

namespace testing_support {
namespace {

std::atomic<bool> g_faults[static_cast<int>(platform::Fault::Count)];

bool FaultOn(platform::Fault fault) { return g_faults[static_cast<int>(fault)].load(); }

}  // namespace

void SetFault(platform::Fault fault, bool on) {
    g_faults[static_cast<int>(fault)].store(on);
    // The lookup is installed again on each call. ClearFaults leaves it installed and only turns
    // every switch off.
    platform::InstallFaultSwitch(&FaultOn);
}

void ClearFaults() {
    for (auto& f : g_faults) f.store(false);
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    oldSoft_ = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(oldSoft_);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, oldHandler_);
}

}  // namespace testing_support
