/*
 * Writes new contents to a temporary file and renames it over the target once they are complete.
 * Open must succeed before Write, and Commit ends the sequence. The descriptor m_iFd marks a
 * replacement in progress: at -1, Write and Commit report an error and Abort does nothing.
 * Failures while the temporary file is in use go through Fail, which closes it, removes it unless
 * it is to be kept, and remembers the first errno. The write hook is shared by all writers in the
 * process.
 */
#include "baselib/SafeFileWriter.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

CSafeFileWriter::WriteHook s_pWriteHook = nullptr;
void* s_pWriteHookUser = nullptr;

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr int kNameTries = 64;

// The folder to sync for a path: "a/b.sav" gives "a", "/b.sav" gives "/", and a bare "b.sav" gives
// ".".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Six letters or digits; unpredictable where the system offers it, and the
// exclusive create makes a guessed name harmless anyway.
std::string RandomSuffix()
{
    static std::atomic<uint64_t> s_uCounter{0};
    uint64_t r = 0;
    // A short or refused read falls back to the process id in the upper half, mixed with a counter
    // so that successive values differ.
    if (::getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r))
        r = (static_cast<uint64_t>(::getpid()) << 32) ^ (s_uCounter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(6, '0');
    for (char& c : s) {
        // Takes base-62 digits, lowest first: r = 64 gives "CBAAAA". The - 1 leaves out the
        // array's terminating zero, which would otherwise cut the name short.
        c = kAlphabet[r % (sizeof kAlphabet - 1)];
        r /= sizeof kAlphabet - 1;
    }
    return s;
}

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems cannot sync a folder; that is no lost data.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    // close may change errno, and the caller reports the value left by fsync.
    const int saved = errno;
    if (::close(fd) != 0)
        return false;
    errno = saved;
    return ok;
}

// A path that lstat cannot find counts as no link, so a target that does not exist yet passes.
bool IsLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

void CSafeFileWriter::SetWriteHook(WriteHook hook, void* user)
{
    s_pWriteHook = hook;
    s_pWriteHookUser = user;
}

CSafeFileWriter::~CSafeFileWriter()
{
    Abort();
}

void CSafeFileWriter::Reset()
{
    m_iFd = -1;
    m_bFailed = false;
    m_iError = 0;
    m_uWritten = 0;
    m_sTarget.clear();
    m_sTemp.clear();
}

bool CSafeFileWriter::Fail()
{
    // Saved first because close and unlink may overwrite it; a failure that left errno at 0 is
    // reported as EIO.
    const int saved = errno ? errno : EIO;
    if (m_iFd >= 0)
        ::close(m_iFd);
    m_iFd = -1;
    if (!(m_uOptions & kKeepFailedTemporary) && !m_sTemp.empty())
        ::unlink(m_sTemp.c_str());
    // Error() keeps the first failure, while errno gets the present one.
    if (!m_bFailed)
        m_iError = saved;
    m_bFailed = true;
    errno = saved;
    return false;
}

bool CSafeFileWriter::OpenTemporary(const char* tempPath)
{
    if (tempPath) {
        m_sTemp = tempPath;
        // A leftover of an earlier attempt goes; unlink drops a planted link
        // itself, and the exclusive create refuses anything put there since.
        ::unlink(tempPath);
        m_iFd = ::open(tempPath, kCreateFlags, 0666);
        return m_iFd >= 0;
    }
    for (int i = 0; i < kNameTries; ++i) {
        m_sTemp = m_sTarget + "." + RandomSuffix();
        m_iFd = ::open(m_sTemp.c_str(), kCreateFlags, 0666);
        // Only a name already taken is worth another try; any other error would meet the next name
        // as well, so it ends the search.
        if (m_iFd >= 0 || errno != EEXIST)
            return m_iFd >= 0;
    }
    return false;
}

bool CSafeFileWriter::Open(const char* target, const char* tempPath, unsigned options)
{
    // Abort still needs the previous descriptor, temporary name and options, so it runs before
    // Reset and before the new options are stored.
    Abort();
    Reset();
    m_uOptions = options;
    // A temporary name equal to the target is refused because OpenTemporary would unlink the
    // target before anything was written.
    if (!target || !*target || (tempPath && (!*tempPath || std::strcmp(tempPath, target) == 0))) {
        errno = EINVAL;
        m_bFailed = true;
        m_iError = EINVAL;
        return false;
    }
    m_sTarget = target;
    struct stat st;
    const bool exists = ::lstat(target, &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // Replacing the link would cut it; writing through it would change
        // a file we were not asked to.
        errno = ELOOP;
        m_bFailed = true;
        m_iError = ELOOP;
        return false;
    }
    if (!OpenTemporary(tempPath)) {
        const int saved = errno;
        m_sTemp.clear();  // nothing of ours to remove
        errno = saved;
        return Fail();
    }
    // The new file keeps the old one's permissions; set before any byte is
    // written, so the content is never more readable than the target was.
    if (exists && S_ISREG(st.st_mode) && ::fchmod(m_iFd, st.st_mode & 07777) != 0)
        return Fail();
    return true;
}

bool CSafeFileWriter::Write(const void* data, size_t size)
{
    // After a failure this repeats the first error; before Open or after a successful Commit it
    // gives EBADF.
    if (m_iFd < 0) {
        errno = m_bFailed ? m_iError : EBADF;
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // Caps one request at 1 GiB: 2.5 GiB is requested as 1, 1 and 0.5 GiB if each write is
        // complete. A shorter write just advances p, and the loop asks for the rest.
        const size_t part = size > (1u << 30) ? (1u << 30) : size;
        const ssize_t n = ::write(m_iFd, p, part);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied; retrying instead could loop
            // forever.
            if (n == 0)
                errno = EIO;
            return Fail();
        }
        p += n;
        size -= static_cast<size_t>(n);
        m_uWritten += static_cast<size_t>(n);
        if (s_pWriteHook)
            s_pWriteHook(m_uWritten, s_pWriteHookUser);
    }
    return true;
}

bool CSafeFileWriter::Commit()
{
    if (m_iFd < 0) {
        errno = m_bFailed ? m_iError : EBADF;
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (::fsync(m_iFd) != 0)
        return Fail();
    const int fd = m_iFd;
    // Given up before close, so that Fail does not close the same descriptor number a second time.
    m_iFd = -1;
    if (::close(fd) != 0)
        return Fail();
    // Checked again because the target may have become a link since Open.
    if (IsLink(m_sTarget)) {
        errno = ELOOP;
        return Fail();
    }
    if (::rename(m_sTemp.c_str(), m_sTarget.c_str()) != 0)
        return Fail();
    const std::string folder = FolderOf(m_sTarget);
    const std::string tempFolder = FolderOf(m_sTemp);
    // The rename changes folder entries, which need a sync of their own; a temporary file from
    // another folder changed that one too.
    bool synced = SyncFolder(folder);
    if (synced && tempFolder != folder)
        synced = SyncFolder(tempFolder);
    // Fail is not used here: the rename has already moved the file, so its temporary name is no
    // longer this writer's to unlink.
    if (!synced) {
        m_iError = errno ? errno : EIO;
        m_bFailed = true;
        errno = m_iError;
        return false;
    }
    return true;
}

void CSafeFileWriter::Abort()
{
    if (m_iFd < 0)
        return;
    const int saved = errno;
    ::close(m_iFd);
    m_iFd = -1;
    if (!(m_uOptions & kKeepFailedTemporary) && !m_sTemp.empty())
        ::unlink(m_sTemp.c_str());
    errno = saved;
}
