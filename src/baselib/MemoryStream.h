#pragma once
// A growable byte buffer behind the CStream interface. The length is the
// high-water mark of the bytes written (or given); reads stop there.
#include <cstdint>

#include "baselib/Stream.h"

class CMemoryStream : public CStream {
public:
    // Over the caller's buffer, which holds capacity bytes of data; not owned
    // (a growth moves the data into an owned buffer).
    CMemoryStream(void* buffer, int capacity);
    // A new owned buffer of the capacity; length 0.
    explicit CMemoryStream(int capacity);
    // The whole named file in a new owned buffer (empty when it cannot be read).
    explicit CMemoryStream(const char* fileName);
    ~CMemoryStream() override;
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    int GetLength() override { return m_iEnd; }
    int GetPosition() override { return static_cast<int>(m_iCursor); }
    // Moves are not bounded; reads and writes check the cursor.
    int SetPosition(int pos) override;
    int Skip(int delta) override;
    bool IsReadOnly() override { return false; }
    int Read(void* dst, int n) override;
    int Write(const void* src, int n) override;
    bool Close() override;

    // Raises the end mark to the cursor (at most to the capacity).
    void CheckMaxWrite();
    // Makes room for n bytes at the cursor; false when that is impossible.
    bool CheckSpace(unsigned int n);
    // Grows the capacity to n; never shrinks. Position and length stay.
    void SetLength(int n);

    int GetCapacity() const { return m_length; }
    const uint8_t* GetBuffer() const { return m_pStart; }

private:
    uint8_t* m_pStart = nullptr;
    // Offsets from m_pStart; the cursor may lie anywhere after a move.
    int64_t m_iCursor = 0;
    int m_iEnd = 0;  // never beyond the capacity
    int m_length = 0;
    bool m_bOwner = false;
};
