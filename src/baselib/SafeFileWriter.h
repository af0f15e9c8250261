#pragma once
// The one way to replace a file. The new bytes go to a temporary file in the
// target's folder (or a named one), created exclusively and never through a
// link; every write is checked; Commit syncs and closes it with a check,
// gives it the old file's permissions, renames it over the target in one
// step and syncs the folder. Abort, or any failure, removes the temporary
// file and leaves the old target byte for byte. A target that is a symbolic
// link is refused rather than replaced. errno tells why a step failed.
#include <cstddef>
#include <string>

class CSafeFileWriter {
public:
    enum EOptions : unsigned {
        kDefault = 0,
        // After a failure or Abort the temporary file stays where it is (the
        // chunk container's fixed temporary name is overwritten by the next
        // save anyway).
        kKeepFailedTemporary = 1,
    };

    CSafeFileWriter() = default;
    // Aborts a replacement that was not committed.
    ~CSafeFileWriter();
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

    // Starts replacing target. tempPath names the temporary file (a leftover
    // under that name is removed first); null picks a fresh name beside the
    // target. False when the temporary file cannot be made or the target is
    // a symbolic link.
    bool Open(const char* target, const char* tempPath = nullptr, unsigned options = kDefault);
    // Appends size bytes; false (and the replacement is abandoned) when a
    // write fails.
    bool Write(const void* data, size_t size);
    // Puts the written bytes in place of the target; false when anything
    // failed before or during it. Only a failure to sync the folder after the
    // rename leaves the new file in place and still reports false.
    bool Commit();
    // Gives up: the temporary file is removed (unless kept) and the target
    // stays as it was.
    void Abort();

    bool IsOpen() const { return m_iFd >= 0; }
    bool HasFailed() const { return m_bFailed; }
    // The errno of the first failure, 0 when none.
    int Error() const { return m_iError; }
    const std::string& TempPath() const { return m_sTemp; }

    // Test hook: while set, called after every write that reached the
    // temporary file, with the bytes written so far. Production code never
    // sets it.
    using WriteHook = void (*)(size_t written, void* user);
    static void SetWriteHook(WriteHook hook, void* user);

private:
    bool OpenTemporary(const char* tempPath);
    bool Fail();  // records errno, closes and (unless kept) removes; false
    void Reset();

    int m_iFd = -1;
    unsigned m_uOptions = kDefault;
    bool m_bFailed = false;
    int m_iError = 0;
    size_t m_uWritten = 0;
    std::string m_sTarget;
    std::string m_sTemp;
};
