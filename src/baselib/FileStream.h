#pragma once
// A byte stream over a file. Unbuffered it works on the file itself.
// Buffered it loads the file into a memory copy at Open and works on that;
// a stream opened for writing, update or append writes the copy back at
// Close (or FlushBuffer) through a temporary file that replaces the target
// only once it is complete, so a failed write-back leaves the old file.
#include "baselib/MemoryStream.h"
#include "baselib/RawFile.h"

class CFileStream : public CStream {
public:
    enum : int { kRead = CRawFile::kRead, kUpdate = CRawFile::kUpdate, kWrite = CRawFile::kWrite,
                 kAppend = CRawFile::kAppend };
    static constexpr int kMaxName = 255;

    CFileStream() = default;
    explicit CFileStream(bool buffered) : m_bBuffered(buffered) {}
    ~CFileStream() override;
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // False when the file cannot be opened or the name is longer than kMaxName.
    bool Open(const char* name, int flags);

    int GetLength() override;
    int GetPosition() override;
    // Unbuffered: 1 on success, 0 on failure. Buffered: 0.
    int SetPosition(int pos) override;
    int Skip(int delta) override;
    bool IsReadOnly() override { return m_iFlags == kRead; }
    int Read(void* dst, int n) override;
    int Write(const void* src, int n) override;
    // False when closing or writing back failed.
    bool Close() override;

    bool isSaveFile(const char* unused) const { return m_bBuffered; }
    bool IsOpen() const { return m_bOpen; }
    // Grows the memory copy to at least n bytes of capacity.
    void RequestMemory(int n);
    // Writes the memory copy to the file now; false on failure.
    bool FlushBuffer();

private:
    bool WritesBack() const { return (m_iFlags & (kUpdate | kWrite | kAppend)) != 0; }
    bool WriteBack();

    CRawFile m_cFile;
    int m_iFlags = 0;
    CMemoryStream* m_pMemory = nullptr;
    bool m_bBuffered = false;
    char m_sName[kMaxName + 1] = {};
    bool m_bOpen = false;
};
