#pragma once
// The registry of open stdio streams. Every stdio open of the file layer goes
// through CFileMgr::Open, which checks the mode string, warns when the file is
// already open and keeps one record per open stream until it is closed.
// Records 0 to 2 describe the standard streams. Mapped files are not
// registered. Plain static table without a lock: main thread only.
#include <cstdio>

struct SFileDesc {
    FILE* handle;
    const char* name;    // owned copy, except for the standard streams
    const char* mode;    // owned copy, except for the standard streams
    int line;            // the opening caller's line
    const char* source;  // owned copy of the opening caller's source file
    int function;        // index into CFileMgr::fnames (always 0, "fopen")
    int modeFlags;       // flags of the matching CFileMgr::m_sModes entry
};

struct SFileMode {
    const char* mode;  // null marks the end of the table
    int flags;         // 1 read, 2 write, 4 append, 8 binary
};

class CFileMgr {
public:
    static constexpr int kMaxFiles = 128;
    static constexpr int kStandardFiles = 3;
    enum : int { kModeRead = 1, kModeWrite = 2, kModeAppend = 4, kModeBinary = 8 };

    // Fills the three standard records again and changes nothing else.
    CFileMgr();

    // The opened stream, or null (also when the registry is full).
    static FILE* Open(const char* name, const char* mode, const char* source = __FILE__, int line = __LINE__);
    // Stores the flags of the first table entry that begins the mode and
    // writes the mode warnings.
    static void CheckOpenMode(int function, int line, const char* source, const char* name, const char* mode,
                              int* flags);
    // Appends a record with owned copies of the texts; null with an error
    // line when all records are in use.
    static SFileDesc* AddNewFileDesc(FILE* handle, int function, int line, const char* source, const char* name,
                                     const char* mode, int modeFlags);
    // The record of the handle, or null with an error line.
    static SFileDesc* CheckValidFilePtr(FILE* handle, const char* operation, const char* source = __FILE__,
                                        int line = __LINE__);
    // Releases the record's texts and moves the last record into its slot.
    static void RemoveFromList(SFileDesc* desc);
    // Releases the record's texts and leaves the record in place.
    static void DisposeNode(SFileDesc* desc);
    static SFileDesc* LookupFilePtr(FILE* handle);
    // The first record whose name equals the given one exactly.
    static SFileDesc* IsFileOpen(const char* name);
    static void ReportOpenFiles();

    static int OpenFileCount() { return m_iOpenFiles; }
    static const SFileDesc& FileDesc(int index);

    static SFileDesc m_vFileDesc[kMaxFiles];
    static int m_iOpenFiles;
    static const SFileMode m_sModes[20];
    static const char* const fnames[5];

private:
    static void ERROR(const char* source, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    static void EnsureStandardRecords();
    static bool IsStandard(const SFileDesc* desc);
    static void ReleaseTexts(SFileDesc* desc);
};
