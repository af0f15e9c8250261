#pragma once
// Reads one configuration file whole into a zero-terminated buffer, for the
// parser of the configuration store.
#include <cstdint>

#include "Utils/game_string.h"

class IFileEx;

class CConfigFile {
public:
    CConfigFile() = default;
    ~CConfigFile();
    CConfigFile(const CConfigFile&) = delete;
    CConfigFile& operator=(const CConfigFile&) = delete;

    // 1 when the file was opened and read, else 0 (the file layer writes its
    // error line). The size is the count of bytes actually read.
    int Open(const char* path);
    // The reading step of Open on a file already open: reads Size() bytes;
    // when fewer arrive, the size is the count that did. 1, or 0 without
    // memory for the buffer. The file is left open.
    int ReadAll(IFileEx& file);

    const char* GetConfig() const { return m_pBuffer; }  // null before a successful Open
    int GetSize() const { return m_iSize; }
    const char* GetName() const { return m_sName.c_str(); }

private:
    void Release();

    game_string m_sName;
    char* m_pBuffer = nullptr;  // the file and one zero byte
    int32_t m_iSize = 0;
};
