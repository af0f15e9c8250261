#pragma once
// The file class of every loader and writer. Besides the stdio mode of CFile
// it can map a file read-only: reads are then copies out of the mapping with
// a bounds test, seeks stay within the mapped length, and GetCurPtr hands out
// a pointer into the mapping at the current position. Mapped files hold no
// stdio stream and no registry record. A path inside the memory folder
// (CMemoryFolder) opens, in either mode, as such a mapping of the bytes
// listed for it; opened for writing there, or not listed, it fails as a
// missing file does.
#include <cstdint>

#include "baselib/File.h"

class game_string;

// Empty root of the file interfaces.
class IFile {
public:
    virtual ~IFile() = default;
};

class IFileEx : public IFile {
public:
    ~IFileEx() override = default;
    // Mapped when the flag is set (the mask is then ignored), else stdio.
    virtual bool Open(const game_string& name, unsigned int mask, bool mapped, const char* source = __FILE__,
                      int line = __LINE__) = 0;
    virtual bool Open(const char* name, unsigned int mask, bool mapped, const char* source = __FILE__,
                      int line = __LINE__) = 0;
    virtual bool MapFile(const char* name, const char* source = __FILE__, int line = __LINE__) = 0;
    // The start of the mapping; null when not mapped.
    virtual const void* GetMapFilePtr() = 0;
    // Whole items delivered.
    virtual int Read(void* buffer, int size, int count, const char* source = __FILE__, int line = __LINE__) = 0;
    virtual int8_t ReadChar() = 0;
    virtual int16_t ReadShort() = 0;
    virtual int32_t ReadInt() = 0;
    // Items written; a mapped file refuses (0).
    virtual int Write(const void* buffer, int size, int count, const char* source = __FILE__, int line = __LINE__) = 0;
    // Mapped: 0 on success, 1 when refused. Stdio: 0 or -1.
    virtual int Seek(int offset, int origin, const char* source = __FILE__, int line = __LINE__) = 0;
    virtual int Size() const = 0;
    virtual int Close(const char* source = __FILE__, int line = __LINE__) = 0;
    // Destroys and frees an object allocated alone.
    virtual void Release() = 0;
};

class CFileEx : public CFile, public virtual IFileEx {
public:
    CFileEx() = default;
    ~CFileEx() override;

    bool Open(const game_string& name, unsigned int mask, bool mapped, const char* source = __FILE__,
              int line = __LINE__) override;
    bool Open(const char* name, unsigned int mask, bool mapped, const char* source = __FILE__,
              int line = __LINE__) override;
    bool MapFile(const char* name, const char* source = __FILE__, int line = __LINE__) override;
    const void* GetMapFilePtr() override;
    int Read(void* buffer, int size, int count, const char* source = __FILE__, int line = __LINE__) override;
    int8_t ReadChar() override;
    int16_t ReadShort() override;
    int32_t ReadInt() override;
    int Write(const void* buffer, int size, int count, const char* source = __FILE__, int line = __LINE__) override;
    int Seek(int offset, int origin, const char* source = __FILE__, int line = __LINE__) override;
    int Size() const override;
    int Close(const char* source = __FILE__, int line = __LINE__) override;
    void Release() override;

    // Start of the mapping plus the position; null when not mapped.
    const void* GetCurPtr() const;
    int Tell(const char* source = __FILE__, int line = __LINE__) const;
    bool Eof() const;
    bool IsMapped() const { return m_bMapped; }
    // Gives back the memory of the mapped pages that lie wholly inside
    // [p, p + n) of the mapping; the bytes stay readable (read again from
    // the file when touched). Nothing outside the mapping is touched.
    void ReleaseMappedPages(const void* p, size_t n) const;

private:
    static void FILEERROR(const char* source, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int32_t ReadMappedLittleEndian(int n);
    // A mapping of the memory folder's bytes of a file.
    void MapBytes(const uint8_t* bytes, int32_t length);

    int32_t m_iPos = 0;          // bytes from the start of the mapping
    bool m_bMapped = false;
    bool m_bInMemory = false;    // the mapping is the memory folder's bytes, not a file's
    int32_t m_iMapLength = 0;    // the file size when it was mapped
    const uint8_t* m_pMapBase = nullptr;
    const uint8_t* m_pMap = nullptr;  // set and cleared with m_pMapBase; used for access
};
