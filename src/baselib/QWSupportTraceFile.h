#pragma once
// The trace file: the one log-sink object that holds the table of trace
// levels. The table can be switched, but no print operation reads it.
#include "baselib/QWSupportLogFile.h"

namespace QWSupportLib {

class IQWSupportTraceFile : public CQWSupportLogFile {
};

class CQWSupportTraceFile : public IQWSupportTraceFile {
public:
    static constexpr unsigned int kLevels = 200;
    // Bit of a level's flag byte that marks it enabled; the bit of value 1
    // is set for levels 0 to 37 and never changes.
    static constexpr unsigned char kEnabled = 4;

    CQWSupportTraceFile();
    ~CQWSupportTraceFile() override;
    CQWSupportTraceFile(const CQWSupportTraceFile&) = delete;
    CQWSupportTraceFile& operator=(const CQWSupportTraceFile&) = delete;

    void EnableLevel(unsigned int level);
    void DisableLevel(unsigned int level);
    // The flag byte of a level; 0 for levels of 200 and above.
    unsigned char GetLevelFlags(unsigned int level) const;

    // The only instance, alive from static initialisation to exit.
    static CQWSupportTraceFile s_cTraceLog;

private:
    unsigned char m_aLevels[kLevels];
};

// Access object: all instances reach the one trace file through the
// class-wide pointer, null before its construction and after its destruction.
class CQWSupportTraceFilePtr {
public:
    static CQWSupportTraceFile* m_pTraceFile;

    CQWSupportTraceFile* operator->() const { return m_pTraceFile; }
    CQWSupportTraceFile* Get() const { return m_pTraceFile; }
    explicit operator bool() const { return m_pTraceFile != nullptr; }
};

extern CQWSupportTraceFilePtr g_pQWSTraceFile;

} // namespace QWSupportLib
