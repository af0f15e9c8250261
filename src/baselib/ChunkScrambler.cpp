#include "baselib/ChunkScrambler.h"

#include "baselib/Cryptor.h"

namespace J6 {

void ScrambleChunkHeader(unsigned char* bytes, unsigned long n)
{
    Cryptor c;
    c.Set_Key(kChunkHeaderKey);
    for (unsigned long i = 0; i < n; ++i)
        c.Transform_Char(bytes[i]);
}

} // namespace J6
