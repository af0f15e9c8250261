/*
 * Keeps the open stdio streams in a fixed table whose used part is the first m_iOpenFiles slots,
 * beginning with the three standard streams. Open checks its arguments and the mode, reports a
 * name that is already recorded, calls fopen and appends a record with its own copies of the
 * texts. Records are found again by a linear search for the handle or the name. RemoveFromList
 * fills the gap with the last record, so a record pointer or index holds only until the next
 * removal.
 */
#include "baselib/FileMgr.h"

#include <cstdarg>
#include <cstring>

#include "baselib/FileError.h"

namespace {

const char kStdin[] = "(stdin)";
const char kStdout[] = "(stdout)";
const char kStderr[] = "(stderr)";
const char kInternal[] = "(internal)";
const char kModeR[] = "r";
const char kModeW[] = "w";

// The standard records get their handles on first use, so that the registry
// works even from static initialisers that run before this file's.
bool s_bStandardFilled = false;

// The copy takes n + 1 bytes to include the terminator. The text must not be null, and the copy
// has to be freed with delete[].
char* CopyText(const char* text)
{
    size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

} // namespace

// The texts are in place from the start, while the handles stay null until EnsureStandardRecords
// sets them. The slots behind these three start zeroed.
SFileDesc CFileMgr::m_vFileDesc[CFileMgr::kMaxFiles] = {
    {nullptr, kStdin, kModeR, -99, kInternal, 0, 1},
    {nullptr, kStdout, kModeW, -99, kInternal, 0, 2},
    {nullptr, kStderr, kModeW, -99, kInternal, 0, 2},
};
int CFileMgr::m_iOpenFiles = CFileMgr::kStandardFiles;

// The first entry that begins the mode wins, so the longer forms come first.
const SFileMode CFileMgr::m_sModes[20] = {
    {"rb+", 0xB}, {"wb+", 0xB}, {"ab+", 0xD}, {"r+b", 0xB}, {"w+b", 0xB}, {"a+b", 0xD}, {"wrb", 0xB},
    {"rwb", 0xB}, {"rw", 0x3},  {"wr", 0x3},  {"rb", 0x9},  {"wb", 0xA},  {"ab", 0xC},  {"r+", 0x3},
    {"w+", 0x3},  {"a+", 0x5},  {"r", 0x1},   {"w", 0x2},   {"a", 0x4},   {nullptr, 0},
};

const char* const CFileMgr::fnames[5] = {"fopen", "freopen", "tmpfile", "remove", "rename"};

void CFileMgr::ERROR(const char* source, int line, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    FileErrorLineV(source, line, format, ap);
    va_end(ap);
}

// Works only while the flag is clear. The open count is left alone because it starts at
// kStandardFiles and so includes these records already.
void CFileMgr::EnsureStandardRecords()
{
    if (s_bStandardFilled)
        return;
    s_bStandardFilled = true;
    m_vFileDesc[0] = {stdin, kStdin, kModeR, -99, kInternal, 0, 1};
    m_vFileDesc[1] = {stdout, kStdout, kModeW, -99, kInternal, 0, 2};
    m_vFileDesc[2] = {stderr, kStderr, kModeW, -99, kInternal, 0, 2};
}

CFileMgr::CFileMgr()
{
    s_bStandardFilled = false;
    EnsureStandardRecords();
}

// Compares addresses, not characters: a file really named "(stdin)" gets its name from CopyText,
// so it is not taken for the standard stream and its texts are freed normally.
bool CFileMgr::IsStandard(const SFileDesc* desc)
{
    return desc->name == kStdin || desc->name == kStdout || desc->name == kStderr;
}

void CFileMgr::ReleaseTexts(SFileDesc* desc)
{
    // The standard records point at constant arrays, which must never reach delete[].
    if (IsStandard(desc))
        return;
    delete[] desc->name;
    delete[] desc->mode;
    delete[] desc->source;
    // With the pointers null, a second release of the same record does nothing, and IsFileOpen
    // skips it.
    desc->name = desc->mode = desc->source = nullptr;
}

const SFileDesc& CFileMgr::FileDesc(int index)
{
    EnsureStandardRecords();
    return m_vFileDesc[index];
}

void CFileMgr::CheckOpenMode(int function, int line, const char* source, const char* name, const char* mode,
                             int* flags)
{
    const char* fname = (function >= 0 && function < 5) ? fnames[function] : "?";
    const SFileMode* entry = m_sModes;
    size_t len = 0;
    for (; entry->mode; ++entry) {
        len = std::strlen(entry->mode);
        // Only the start of the mode has to match. "rt" passes over the longer entries and stops
        // at "r", leaving len at 1 for the suffix test below.
        if (std::strncmp(mode, entry->mode, len) == 0)
            break;
    }
    // An empty mode ends here too, since it matches no entry. It is recorded as read, but Open
    // still hands the original string to fopen.
    if (!entry->mode) {
        ERROR(source, line, "Bad mode \"%s\" supplied to %s to open file `%s'", mode, fname, name);
        *flags = kModeRead;
        return;
    }
    *flags = entry->flags;
    // Compares the whole mode, so "rwx" is not reported as obsolete although it matched the "rw"
    // entry; it goes on to the suffix warning.
    if (!std::strcmp(mode, "rw") || !std::strcmp(mode, "wr") || !std::strcmp(mode, "rwb") ||
        !std::strcmp(mode, "wrb")) {
        ERROR(source, line, "mode \"%s\" is obsolete (use \"rb+\") -- was supplied to %s to open file `%s'", mode,
              fname, name);
        return;
    }
    if (std::strlen(mode) > len)
        ERROR(source, line, "mode \"%s\" has unknown suffix; assumed to be \"%s\" -- was supplied to %s to open file `%s'",
              mode, entry->mode, fname, name);
    // "r+" has flags 3 (read and write) and is reported with "r+b" as the suggestion; "rb+" has
    // 0xB, which includes binary, and passes silently.
    if ((entry->flags & kModeRead) && (entry->flags & kModeWrite) && !(entry->flags & kModeBinary))
        ERROR(source, line,
              "Update mode \"%s\" specifies text file; \"%sb\" is probably intended -- was supplied to %s to open file `%s'",
              entry->mode, entry->mode, fname, name);
}

FILE* CFileMgr::Open(const char* name, const char* mode, const char* source, int line)
{
    EnsureStandardRecords();
    if (!name) {
        ERROR(source, line, "Filename argument to fopen is NULL");
        return nullptr;
    }
    if (!mode) {
        ERROR(source, line, "Mode argument to fopen is NULL");
        return nullptr;
    }
    int flags = 0;
    CheckOpenMode(0, line, source, name, mode, &flags);
    // This is only a warning: the same name may be opened again and then has two records.
    if (SFileDesc* first = IsFileOpen(name))
        ERROR(source, line, "File `%s' is already open in fopen (due to earlier %s on line %d, file `%s')", name,
              fnames[first->function], first->line, first->source ? first->source : "");
    // Refuse before opening: a stream that cannot be recorded is never handed out.
    if (m_iOpenFiles >= kMaxFiles) {
        ERROR(source, line, "Too many open files (%d) in fopen, can't open file `%s'", m_iOpenFiles, name);
        return nullptr;
    }
    FILE* handle = std::fopen(name, mode);
    if (!handle)
        return nullptr;
    // Without a record the stream must not reach the caller, so it is closed again here.
    if (!AddNewFileDesc(handle, 0, line, source, name, mode, flags)) {
        std::fclose(handle);
        return nullptr;
    }
    return handle;
}

SFileDesc* CFileMgr::AddNewFileDesc(FILE* handle, int function, int line, const char* source, const char* name,
                                    const char* mode, int modeFlags)
{
    EnsureStandardRecords();
    if (m_iOpenFiles >= kMaxFiles) {
        ERROR(source, line, "Too many open files (%d) in %s, can't register file `%s'", m_iOpenFiles,
              (function >= 0 && function < 5) ? fnames[function] : "?", name ? name : "");
        return nullptr;
    }
    // The count is also the index of the first free slot: with only the standard records present,
    // the new one goes to slot 3 and the count becomes 4.
    SFileDesc* desc = &m_vFileDesc[m_iOpenFiles++];
    desc->handle = handle;
    desc->name = CopyText(name ? name : "");
    desc->mode = CopyText(mode ? mode : "");
    desc->line = line;
    desc->source = CopyText(source ? source : "");
    desc->function = function;
    desc->modeFlags = modeFlags;
    return desc;
}

SFileDesc* CFileMgr::LookupFilePtr(FILE* handle)
{
    EnsureStandardRecords();
    // Stops at the count, so cleared slots behind it, whose handle is null, are not matched.
    for (int i = 0; i < m_iOpenFiles; ++i)
        if (m_vFileDesc[i].handle == handle)
            return &m_vFileDesc[i];
    return nullptr;
}

SFileDesc* CFileMgr::CheckValidFilePtr(FILE* handle, const char* operation, const char* source, int line)
{
    if (!handle) {
        ERROR(source, line, "FILE* pointer passed to `%s' is NULL", operation ? operation : "");
        return nullptr;
    }
    SFileDesc* desc = LookupFilePtr(handle);
    if (!desc)
        ERROR(source, line, "FILE* pointer passed to `%s' was not previously opened", operation ? operation : "");
    return desc;
}

void CFileMgr::RemoveFromList(SFileDesc* desc)
{
    // The count is still the old one here, so the last record passes the test while null and
    // unused slots are turned away.
    if (!desc || desc < m_vFileDesc || desc >= m_vFileDesc + m_iOpenFiles)
        return;
    // Must come before the move, which overwrites the text pointers of this slot.
    ReleaseTexts(desc);
    --m_iOpenFiles;
    SFileDesc* last = &m_vFileDesc[m_iOpenFiles];
    // With six records, removing slot 3 lowers the count to 5 and moves slot 5 into slot 3. The
    // copy takes over the text pointers, and clearing the old slot leaves them with one owner.
    if (desc != last)
        *desc = *last;
    *last = SFileDesc{};
}

void CFileMgr::DisposeNode(SFileDesc* desc)
{
    if (desc)
        ReleaseTexts(desc);
}

SFileDesc* CFileMgr::IsFileOpen(const char* name)
{
    EnsureStandardRecords();
    if (!name)
        return nullptr;
    // Names are compared as spelled, so "a.txt" and "./a.txt" count as different files.
    for (int i = 0; i < m_iOpenFiles; ++i)
        if (m_vFileDesc[i].name && std::strcmp(m_vFileDesc[i].name, name) == 0)
            return &m_vFileDesc[i];
    return nullptr;
}

void CFileMgr::ReportOpenFiles()
{
    // The hook for listing the open files reports nothing.
}
