/*
 * Forks a child that runs one save under a fault, while the parent prepares the folder beforehand
 * and judges the result afterwards. The child reports through its exit status alone, except for
 * the kill in the middle of a write: there it sends one byte through a pipe and the parent answers
 * with SIGKILL. The parent then compares the old bytes and the folder's entries with those from
 * before the fork. A closed folder is opened again before anything in it is removed.
 */
#include "support/ReplaceFaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "baselib/SafeFileWriter.h"
#include "support/TempDir.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitSucceeded = 0;
constexpr int kExitNoFault = 77;  // the fault could not be set up in the child
// The size in bytes at which the kFullDisk child's files stop growing. A save that writes no more
// than this never meets the fault.
constexpr rlim_t kSizeLimit = 16;

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Without these the superuser writes into any folder whatever its mode.
bool DropFileCapabilities()
{
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of this interface passes 64 capability bits as two 32-bit halves, so the kernel
    // fills two elements. The three bits dropped below all lie in the first half.
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &head, data) != 0)
        return false;
    const unsigned drop = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    data[0].effective &= ~drop;
    return ::syscall(SYS_capset, &head, data) == 0;
}

// The child's pause in the middle of a write: tell the parent, then wait
// for the kill.
int s_iToParent = -1;
// Both ends are set in the child just before RunChild; in the parent they stay -1.
int s_iFromParent = -1;
void StopMidWrite(size_t, void*)
{
    CSafeFileWriter::SetWriteHook(nullptr, nullptr);
    const char c = 'w';
    if (::write(s_iToParent, &c, 1) != 1)
        ::_exit(kExitNoFault);
    char ignored;
    // The parent never writes here, so the read blocks until the kill. It returns 0 only when the
    // last write end closes, which is why the child closes its own copy after the fork.
    while (::read(s_iFromParent, &ignored, 1) != 0) {
    }
    ::_exit(kExitNoFault);  // only if the parent went away
}

// Leaves through _exit on each path, so the forked copy of the test program neither runs further
// tests nor flushes stdio buffers it shares in content with the parent.
[[noreturn]] void RunChild(const SReplaceUser& user, EReplaceFault fault, const std::string& folder)
{
    switch (fault) {
    // With SIGXFSZ ignored, a write at the limit fails with EFBIG instead of killing the child. A
    // single write of 40 bytes to a new file stores 16, and the next one fails.
    case EReplaceFault::kFullDisk: {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(kExitNoFault);
        limit.rlim_cur = kSizeLimit;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(kExitNoFault);
        break;
    }
    case EReplaceFault::kReadOnlyFolder: {
        // The result is not needed: the probe below decides whether the folder is really closed,
        // and a probe that can be created ends the child with kExitNoFault.
        DropFileCapabilities();
        // Proof that the folder is closed to this process.
        const std::string probe = folder + "/probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            ::_exit(kExitNoFault);
        }
        break;
    }
    // Nothing to set up here, as the parent made the link before the fork.
    case EReplaceFault::kLinkedTarget:
        break;
    case EReplaceFault::kKilledMidWrite:
        CSafeFileWriter::SetWriteHook(&StopMidWrite, nullptr);
        break;
    }
    bool ok = false;
    try {
        ok = user.save();
    } catch (...) {
        // An exception counts as a reported failure, the same as a false result.
        ok = false;
    }
    ::_exit(ok ? kExitSucceeded : kExitFailed);
}

} // namespace

const char* ReplaceFaultName(EReplaceFault fault)
{
    switch (fault) {
    case EReplaceFault::kFullDisk:
        return "FullDisk";
    case EReplaceFault::kReadOnlyFolder:
        return "ReadOnlyFolder";
    case EReplaceFault::kLinkedTarget:
        return "LinkedTarget";
    case EReplaceFault::kKilledMidWrite:
        return "KilledMidWrite";
    }
    return "?";
}

void ExpectReplaceFaultIsSafe(const SReplaceUser& user, EReplaceFault fault)
{
    SCOPED_TRACE(std::string(user.name) + " / " + ReplaceFaultName(fault));
    const std::string folder = std::filesystem::path(user.target).parent_path().string();
    const std::string old = std::string("the old contents of ") + user.name;
    // Removes a link itself and not the file it leads to, so a link left at this name cannot
    // redirect the setup.
    std::filesystem::remove(user.target);
    std::string holder = user.target;  // the file that holds the old bytes
    if (fault == EReplaceFault::kLinkedTarget) {
        holder = folder + "/linked.old";
        ASSERT_EQ(::symlink(holder.c_str(), user.target.c_str()), 0);
    }
    {
        std::ofstream out(holder, std::ios::binary | std::ios::trunc);
        out << old;
        ASSERT_TRUE(out.good());
    }
    // Taken after the old file and the link exist, so that neither is later counted as left
    // behind.
    const std::set<std::string> before = Entries(folder);
    if (fault == EReplaceFault::kReadOnlyFolder) {
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }

    int toParent[2];
    int fromParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(fromParent), 0);
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(toParent[0]);
        ::close(fromParent[1]);
        s_iToParent = toParent[1];
        s_iFromParent = fromParent[0];
        RunChild(user, fault, folder);
    }
    ::close(toParent[1]);
    ::close(fromParent[0]);
    if (fault == EReplaceFault::kKilledMidWrite) {
        char c = 0;
        // Gives 1 once the hook has run, or 0 when the child ended without reaching it. That end
        // of file arrives only because the parent has closed its own write end above.
        const bool midWrite = ::read(toParent[0], &c, 1) == 1;
        EXPECT_TRUE(midWrite) << "the save ended before its first write";
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(toParent[0]);
    ::close(fromParent[1]);
    if (fault == EReplaceFault::kReadOnlyFolder)
        ::chmod(folder.c_str(), 0755);

    if (fault == EReplaceFault::kKilledMidWrite) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        // Tells a fault that never took effect from a save that failed as it should; without this
        // check the two would look alike.
        ASSERT_NE(WEXITSTATUS(status), kExitNoFault) << "the fault could not be made here";
        EXPECT_EQ(WEXITSTATUS(status), kExitFailed) << "the save must report the failure";
    }
    // The old file, byte for byte, under its name (and the link still a link).
    const std::vector<uint8_t> now = ReadFileBytes(holder);
    EXPECT_EQ(std::string(now.begin(), now.end()), old);
    if (fault == EReplaceFault::kLinkedTarget)
        EXPECT_TRUE(std::filesystem::is_symlink(user.target));
    else
        EXPECT_FALSE(std::filesystem::is_symlink(user.target));

    // Nothing new beside it: a temporary file only where the user keeps it
    // by design, or where a killed process had no chance to remove it.
    const std::string base = std::filesystem::path(user.target).filename().string();
    for (const std::string& name : Entries(folder)) {
        if (before.count(name))
            continue;
        const std::string path = folder + "/" + name;
        if (path == user.keptTemporary)
            continue;
        // Accepts only names that begin with the target's name and a dot: for "a.sav", "a.sav.tmp"
        // is removed quietly but "a.tmp" is a failure.
        if (fault == EReplaceFault::kKilledMidWrite && name.rfind(base + ".", 0) == 0) {
            std::filesystem::remove(path);
            continue;
        }
        ADD_FAILURE() << "left behind: " << name;
    }
    if (!user.keptTemporary.empty())
        std::filesystem::remove(user.keptTemporary);
    std::filesystem::remove(user.target);
    // Matters for the linked case; otherwise holder is the target, already gone, and removing a
    // missing file is no error.
    std::filesystem::remove(holder);
}
