#pragma once
// The small stdio wrapper under CFileStream; independent of the open-file
// registry. Open flags, tested in this order: 4 write ("wb"), 2 update
// ("rb+"), 8 append ("ab"), otherwise read ("rb").
#include <cstdio>

class CRawFile {
public:
    enum : int { kRead = 1, kUpdate = 2, kWrite = 4, kAppend = 8 };

    CRawFile() = default;
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;
    virtual ~CRawFile();

    static const char* ModeOf(int flags);

    bool Open(const char* name, int flags);
    // Bytes transferred; 0 without a handle.
    unsigned int Read(void* dst, unsigned int n);
    unsigned int Write(const void* src, unsigned int n);
    int GetPosition();
    int GetLength();
    // Origins 0, 1, 2; 1 on success, 0 on failure or for another origin.
    int Seek(int offset, int origin);
    // The stdio close result; 0 when nothing was open.
    int Close();

    bool IsOpen() const { return m_pFile != nullptr; }

private:
    FILE* m_pFile = nullptr;
};
