#pragma once
// A fixed-capacity ring of records with one consuming read position and one
// non-consuming ("virtual") one that walks the pending records without
// taking them. Empty when write equals read, full when write + 1 equals read
// (modulo the capacity), so it holds at most capacity - 1 records.
#include <cstddef>
#include <vector>

template <class T>
class CRingBuffer {
public:
    // Every entry starts as a copy of blank. A capacity below 2 is raised to 2.
    explicit CRingBuffer(int capacity, const T& blank = T())
        : m_iCapacity(capacity < 2 ? 2 : capacity), m_vEntries(static_cast<size_t>(m_iCapacity), blank)
    {
    }
    virtual ~CRingBuffer() = default;
    CRingBuffer(const CRingBuffer&) = delete;
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    bool IsFull() const { return Next(m_iWrite) == m_iRead; }
    // Copies the record in; false and no change when full.
    bool Write(const T& record)
    {
        if (IsFull())
            return false;
        m_vEntries[static_cast<size_t>(m_iWrite)] = record;
        m_iWrite = Next(m_iWrite);
        return true;
    }
    // Whether a record is waiting.
    bool Check() const { return m_iWrite != m_iRead; }
    // The oldest waiting record, which it consumes; the caller checks first.
    // The entry stays valid until it is overwritten.
    T& Read()
    {
        T& entry = m_vEntries[static_cast<size_t>(m_iRead)];
        m_iRead = Next(m_iRead);
        return entry;
    }

    void StartVirtual() { m_iVirtualRead = m_iRead; }
    bool CheckVirtual() const { return m_iVirtualRead != m_iWrite; }
    T& ReadVirtual()
    {
        T& entry = m_vEntries[static_cast<size_t>(m_iVirtualRead)];
        m_iVirtualRead = Next(m_iVirtualRead);
        return entry;
    }

    int Capacity() const { return m_iCapacity; }
    int Count() const { return (m_iWrite - m_iRead + m_iCapacity) % m_iCapacity; }
    int ReadIndex() const { return m_iRead; }
    int WriteIndex() const { return m_iWrite; }

protected:
    // Both positions back to the start, as constructed. Only the entries
    // between the read and the write position are ever read, so the others
    // keep what they hold.
    void Rewind() { m_iRead = m_iWrite = m_iVirtualRead = 0; }
    int Next(int index) const { return index + 1 == m_iCapacity ? 0 : index + 1; }
    T& EntryAt(int index) { return m_vEntries[static_cast<size_t>(index)]; }

private:
    int m_iCapacity;
    int m_iRead = 0;
    int m_iWrite = 0;
    int m_iVirtualRead = 0;
    std::vector<T> m_vEntries;
};
