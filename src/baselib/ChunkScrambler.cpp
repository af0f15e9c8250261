#include "baselib/ChunkScrambler.h"

#include "baselib/Cryptor.h"

namespace J6 {

namespace {

// Every header is scrambled with the same freshly keyed keystream, so its
// first bytes are computed once; a map load decodes every header it passes.
struct SHeaderKeystream {
    static constexpr unsigned long kBytes = 64;
    unsigned char bytes[kBytes];
    SHeaderKeystream()
    {
        Cryptor c;
        c.Set_Key(kChunkHeaderKey);
        for (unsigned char& b : bytes) {
            b = 0;
            c.Transform_Char(b);
        }
    }
};

} // namespace

void ScrambleChunkHeader(unsigned char* bytes, unsigned long n)
{
    static const SHeaderKeystream s_sKeystream;
    if (n <= SHeaderKeystream::kBytes) {
        for (unsigned long i = 0; i < n; ++i)
            bytes[i] ^= s_sKeystream.bytes[i];
        return;
    }
    Cryptor c;
    c.Set_Key(kChunkHeaderKey);
    for (unsigned long i = 0; i < n; ++i)
        c.Transform_Char(bytes[i]);
}

} // namespace J6
