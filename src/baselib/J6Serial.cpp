#include "baselib/J6Serial.h"

#include <cstring>

#include "Utils/game_string.h"
#include "baselib/QWException.h"

namespace Serial {

void SerializeOut(IJ6Chunk& chunk, const char* s)
{
    size_t n = s ? std::strlen(s) : 0;
    if (n > 0xFFFFFFFFu)
        throw CJ6InvalidMapException("text longer than 4 GiB");
    chunk.SaveUnsigned32(static_cast<unsigned int>(n));
    chunk.Save(s, static_cast<unsigned int>(n));
}

void SerializeIn(IJ6Chunk& chunk, game_string& s)
{
    unsigned int n = chunk.LoadUnsigned32();
    // game_string lengths are signed 32-bit.
    if (n > chunk.BytesLeft() || n > 0x7FFFFFF0u)
        throw CJ6InvalidMapException("text longer than the rest of the chunk", CJ6InvalidMapException::kUnknown,
                                     chunk.Tell() - 4);
    game_string text;
    text.resize(static_cast<int>(n));
    chunk.Load(text.data(), n);
    // A zero byte inside would break the string's own rule: cut the text there.
    int len = static_cast<int>(std::strlen(text.c_str()));
    if (len != text.length())
        text.resize(len);
    s = static_cast<game_string&&>(text);
}

} // namespace Serial
