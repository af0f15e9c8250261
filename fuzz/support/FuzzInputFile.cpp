#include "support/FuzzInputFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The input lives in an anonymous in-memory file, named through its
// descriptor: writing it costs no disk and nothing is left behind. Where
// that is not available, a private temporary file (removed at exit).
struct SInputFile {
    int fd = -1;
    std::string path;
    bool temporary = false;
};

SInputFile& Input()
{
    static SInputFile file = [] {
        SInputFile f;
        f.fd = memfd_create("homlings_fuzz", MFD_CLOEXEC);
        if (f.fd >= 0) {
            f.path = "/proc/self/fd/" + std::to_string(f.fd);
            if (access(f.path.c_str(), R_OK) == 0)
                return f;
            close(f.fd);
        }
        const char* tmp = std::getenv("TMPDIR");
        f.path = std::string(tmp && *tmp ? tmp : "/tmp") + "/homlings_fuzz_XXXXXX";
        f.fd = mkstemp(f.path.data());
        if (f.fd < 0) {
            f.path.clear();
            return f;
        }
        f.temporary = true;
        std::atexit([] { unlink(Input().path.c_str()); });
        return f;
    }();
    return file;
}

} // namespace

const char* WriteFuzzInputFile(const uint8_t* data, size_t size)
{
    SInputFile& f = Input();
    if (f.fd < 0)
        return nullptr;
    // Written over the last input and cut to this one's length: emptying
    // the file first gave its pages back, and a large input then paid for
    // fresh ones every time.
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(f.fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0)
            return nullptr;
        done += static_cast<size_t>(n);
    }
    if (ftruncate(f.fd, static_cast<off_t>(size)) != 0)
        return nullptr;
    return f.path.c_str();
}
