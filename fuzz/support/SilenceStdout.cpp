#include "support/SilenceStdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

void SilenceStdout()
{
    std::fflush(stdout);
    int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    dup2(fd, STDOUT_FILENO);
    close(fd);
}
