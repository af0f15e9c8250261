// CEvn_Logic::Load on arbitrary bytes. The first two bytes are the payload
// size the reader sets before loading (little-endian); the rest is the
// stream. Only CJ6InvalidMapException may leave Load, and a loaded payload
// is exactly the bytes that followed the 17-byte record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "baselib/Evn_Logic.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint16_t payloadSize = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const uint8_t* body = data + 2;
    const unsigned int length = static_cast<unsigned int>(size - 2);

    CEvn_Logic record;
    record.m_usPayloadSize = payloadSize;
    CJ6MemChunk chunk;
    chunk.InitLoadData(body, length);
    try {
        record.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        if (payloadSize != 0 && record.m_pPayload != nullptr)
            std::abort();  // a failed load must not hand out a payload
        return 0;
    }
    const unsigned int stored = CEvn_Logic::kStoredSize + payloadSize;
    if (length < stored || static_cast<unsigned int>(chunk.Tell()) != stored)
        std::abort();
    if (payloadSize != 0) {
        if (!record.m_pPayload || std::memcmp(record.m_pPayload, body + CEvn_Logic::kStoredSize, payloadSize) != 0)
            std::abort();
        record.ReleasePayload();
    }
    return 0;
}
