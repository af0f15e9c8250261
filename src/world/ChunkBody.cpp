/*
 * Ties a loaded chunk to an object's lifetime: the constructor loads it and checks its length, the
 * destructor closes it.
 */
#include "world/ChunkBody.h"

#include "baselib/QWException.h"
#include "baselib/Trace.h"

CChunkBody::CChunkBody(J6::CMapFile& file, unsigned short type, size_t expectedBytes) : m_rFile(file), m_uType(type)
{
    int param = 0, size = 0;
    const void* body = file.LoadChunk(type, 0, param, &size);
    if (!body) {
        CTrace::Print("World: chunk %d is missing\n", static_cast<int>(type));
        throw CJ6InvalidMapException();
    }
    if (size < 0 || static_cast<size_t>(size) != expectedBytes) {
        // The destructor does not run when the constructor throws, so the chunk has to be closed
        // here first.
        file.CloseChunk(type, 0);
        CTrace::Print("World: chunk %d holds %d bytes, not %zu\n", static_cast<int>(type), size, expectedBytes);
        throw CJ6InvalidMapException();
    }
    m_pData = static_cast<const uint8_t*>(body);
    m_uSize = expectedBytes;
}

CChunkBody::~CChunkBody()
{
    m_rFile.CloseChunk(m_uType, 0);
}
