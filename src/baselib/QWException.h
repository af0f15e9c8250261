#pragma once
// The library's exception classes. CJ6InvalidMapException is what every
// chunk, map and save reader throws on inconsistent data; it says what was
// refused where the thrower knows it.

class CQWException {
public:
    virtual ~CQWException() = default;
    // Writes nothing and returns false.
    virtual bool GetErrorMessage(char* buffer, unsigned int size) { return false; }
};

class CJ6InvalidMapException : public CQWException {
public:
    static constexpr int kUnknown = -1;

    // Nothing known about what was refused: GetErrorMessage writes nothing.
    CJ6InvalidMapException() = default;
    // what is a fixed text naming the refused field or rule. The offset is
    // the byte position in the chunk body for faults a chunk stream finds,
    // and in the file for faults of the container.
    explicit CJ6InvalidMapException(const char* what, int chunkType = kUnknown, long long offset = kUnknown)
        : m_pszWhat(what), m_iChunkType(chunkType), m_iOffset(offset)
    {
    }

    // "chunk 140, offset 4: value out of range", cut to the buffer; false
    // and nothing written when nothing is known.
    bool GetErrorMessage(char* buffer, unsigned int size) override;

    const char* What() const { return m_pszWhat; }
    int ChunkType() const { return m_iChunkType; }
    long long Offset() const { return m_iOffset; }
    // The container names the chunk whose stream refused the data.
    void SetChunkTypeIfUnknown(int type)
    {
        if (m_iChunkType == kUnknown)
            m_iChunkType = type;
    }

private:
    const char* m_pszWhat = nullptr;
    int m_iChunkType = kUnknown;
    long long m_iOffset = kUnknown;
};
