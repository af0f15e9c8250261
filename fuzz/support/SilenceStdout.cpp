#include "support/SilenceStdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

void SilenceStdout()
{
    // Once per process: targets call it per input, and the redirection
    // outlives the input.
    static const bool s_done = [] {
        std::fflush(stdout);
        int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        dup2(fd, STDOUT_FILENO);
        close(fd);
        return true;
    }();
    (void)s_done;
}
