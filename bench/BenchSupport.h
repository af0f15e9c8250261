#pragma once
// What the game benchmarks share: the thread's CPU time (on a loaded
// machine the wall clock counts the other programs' turns as well) and a
// fresh folder under TMPDIR (or /tmp) for the data and maps they write.
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bench {

inline double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// A new folder named after the prefix; kept for the program's run.
inline std::string TempFolder(const char* prefix)
{
    const char* t = std::getenv("TMPDIR");
    std::string tmpl = std::string(t && *t ? t : "/tmp") + "/" + prefix + ".XXXXXX";
    return mkdtemp(tmpl.data());
}

} // namespace bench
