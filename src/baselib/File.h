#pragma once
// A thin wrapper of one buffered stdio stream, opened with a bit mask instead
// of a mode string. Every open goes through the registry CFileMgr.
//
// Open mask bits, turned into mode letters in this order: 0x20 "a", 0x04 "r",
// 0x08 "w", 0x10 "+", 0x01 "t", 0x02 "b". Readers use 6 ("rb"), writers 10
// ("wb"). Failures are returned and described in a trace line; nothing throws.
// The last two parameters are the caller's source file and line, used only
// in that line.
#include <cstdint>
#include <cstdio>

class game_string;

class CFile {
public:
    enum : unsigned int {
        kText = 0x01,
        kBinary = 0x02,
        kRead = 0x04,
        kWrite = 0x08,
        kUpdate = 0x10,
        kAppend = 0x20,
        kReadBinary = kRead | kBinary,    // 6
        kWriteBinary = kWrite | kBinary,  // 10
    };

    CFile() = default;
    // Opens at once when the mask is not 0.
    explicit CFile(const char* name, unsigned int mask = 0);
    explicit CFile(const game_string& name, unsigned int mask = 0);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // A file still open is closed first.
    bool Open(const char* name, unsigned int mask, const char* source = __FILE__, int line = __LINE__);
    bool Open(const game_string& name, unsigned int mask, const char* source = __FILE__, int line = __LINE__);
    // 0 when nothing is open; else the stdio close result.
    int Close(const char* source = __FILE__, int line = __LINE__);

    // Whole items read or written; 0 without a file or for a size below 1 or
    // a negative count.
    int Read(void* buffer, int size, int count, const char* source = __FILE__, int line = __LINE__);
    int Write(const void* buffer, int size, int count, const char* source = __FILE__, int line = __LINE__);
    // Origins 0 (start), 1 (current), 2 (end); 0 on success, -1 on failure.
    int Seek(int offset, int origin, const char* source = __FILE__, int line = __LINE__);
    int Tell(const char* source = __FILE__, int line = __LINE__) const;
    int Size() const;
    bool Eof() const;
    bool Error() const;
    // Pushes stdio's buffer to the system; 0 on success (and without a file).
    int Flush();

    // Little-endian, signed; bytes missing at the end of the file count as 0.
    int8_t ReadChar();
    int16_t ReadShort();
    int32_t ReadInt();

    // Appends the mode letters of the mask and sets the text-mode flag.
    void OpenMaskToCStr(unsigned int mask, game_string& mode);

    bool IsOpen() const { return m_pFile != nullptr; }
    FILE* GetHandle() const { return m_pFile; }
    bool IsTextMode() const { return m_bTextMode; }

protected:
    static void ERROR(const char* source, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The error line of an open that failed.
    static void OpenFailed(const char* source, int line, const char* name);
    // Reads up to n (at most 4) bytes little-endian; missing bytes are 0.
    uint32_t ReadLittleEndian(int n);

    bool m_bTextMode = true;
    FILE* m_pFile = nullptr;
};
