#pragma once
// Fault injection for tests: switches for the platform's fault points
// (platform/fault_points.h). Every fault is off unless a test sets it.
#include "platform/fault_points.h"

namespace testing_support {

void SetFault(platform::Fault fault, bool on = true);
void ClearFaults();

// While it lives, a write that would take a file of this process past `bytes`
// fails as on a disk that fills up: what fits is written, then the write fails
// (EFBIG, "File too large"). The process's file size limit does it, a real
// failure of the system's own writes rather than a fault point; SIGXFSZ is
// ignored meanwhile. Writes to pipes and terminals are not limited, but a
// captured standard error (a file) is.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long oldSoft_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace testing_support
