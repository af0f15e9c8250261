/*
 * Spawns the running executable again through /proc/self/exe with a gtest filter and waits for its
 * exit status.
 */
#include "FreshProcess.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

bool RunThisTestInAFreshProcess(const std::string& filter, std::vector<std::string> environment)
{
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    // These pointers lead into the strings of environment, which must stay unchanged until the
    // spawn. An added name does not replace an inherited one; both entries are passed.
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string option = "--gtest_filter=" + filter;
    char* argv[] = {self.data(), option.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
