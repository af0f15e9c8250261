#include "swf/membuf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace swfrt {

namespace {

constexpr int k_step = 256;
constexpr int k_max_size = 0x7FFFFF00;

int rounded_capacity(int n)
{
    if (n > k_max_size) {
        std::fprintf(stderr, "SwfRt: byte buffer too large (%d bytes)\n", n);
        std::abort();
    }
    return n == 0 ? k_step : (n + k_step - 1) / k_step * k_step;
}

} // namespace

membuf::membuf(const void* data, int size)
{
    append(data, size);
}

membuf::~membuf()
{
    // After shrink to 0 the capacity is 0 but a block is still held.
    if (m_data && !m_read_only)
        swf_free(m_data);
}

void membuf::set_capacity(int capacity)
{
    if (!m_data) {
        m_data = swf_alloc_checked(static_cast<size_t>(capacity));
    } else if (capacity != m_capacity) {
        m_data = SwfRealloc(m_data, static_cast<unsigned int>(capacity), static_cast<unsigned int>(m_capacity),
                            swf::MEMHINT_DEFAULT);
    }
    m_capacity = capacity;
}

void membuf::resize(int new_size)
{
    if (new_size < 0)
        new_size = 0;
    // An empty buffer without storage still gets its first block.
    if (new_size == m_size && m_data)
        return;
    set_capacity(rounded_capacity(new_size));
    m_size = new_size;
}

void membuf::append(uint8_t byte)
{
    set_capacity(rounded_capacity(m_size + 1));
    static_cast<uint8_t*>(m_data)[m_size] = byte;
    ++m_size;
}

void membuf::append(const void* data, int size)
{
    if (!data || size <= 0)
        return;
    const int old_size = m_size;
    if (size > k_max_size - old_size)
        rounded_capacity(k_max_size + 1);  // reports and stops
    set_capacity(rounded_capacity(old_size + size));
    std::memcpy(static_cast<uint8_t*>(m_data) + old_size, data, static_cast<size_t>(size));
    m_size = old_size + size;
}

void membuf::shrink()
{
    if (!m_data || m_capacity == m_size)
        return;
    // A zero size keeps a minimal block: the allocator hands out at least 4 bytes.
    m_data = SwfRealloc(m_data, static_cast<unsigned int>(m_size), static_cast<unsigned int>(m_capacity),
                        swf::MEMHINT_DEFAULT);
    m_capacity = m_size;
}

} // namespace swfrt
