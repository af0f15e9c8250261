#pragma once
// membuf: a growable byte buffer whose capacity moves in steps of 256 bytes.
#include <cstddef>
#include <cstdint>

#include "swf/swfrt_alloc.h"

namespace swfrt {

class membuf {
public:
    membuf() = default;
    membuf(const void* data, int size);
    ~membuf();
    membuf(const membuf&) = delete;
    membuf& operator=(const membuf&) = delete;

    int size() const { return m_size; }
    int capacity() const { return m_capacity; }
    void* data() { return m_data; }
    const void* data() const { return m_data; }
    uint8_t* bytes() { return static_cast<uint8_t*>(m_data); }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(m_data); }
    bool is_read_only() const { return m_read_only; }

    // Sets the size; the capacity becomes the size rounded up to 256 (256 for
    // 0), so the storage also shrinks. New bytes are unspecified.
    void resize(int new_size);
    void append(uint8_t byte);
    void append(const void* data, int size);
    // Reallocates the storage to exactly the size.
    void shrink();

    static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
    static void* operator new(std::size_t size, swf::MemHint hint) { return swf_alloc_checked(size, hint); }
    static void operator delete(void* block) { swf_free(block); }
    static void operator delete(void* block, swf::MemHint) { swf_free(block); }

private:
    void set_capacity(int capacity);

    int m_size = 0;
    int m_capacity = 0;
    void* m_data = nullptr;
    bool m_read_only = false;
};

} // namespace swfrt
