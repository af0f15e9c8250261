#include "mapobjects/InfoExchange.h"

void CInfoExchange::Clear()
{
    // The fields follow the virtual-table pointer; Size covers the whole class.
    unsigned char* self = reinterpret_cast<unsigned char*>(this);
    const size_t start = static_cast<size_t>(reinterpret_cast<unsigned char*>(&m_iInfoKind) - self);
    const size_t size = static_cast<size_t>(Size());
    if (size > start)
        std::memset(self + start, 0, size - start);
}
