/*
 * Measures by seeking to the end, then seeks back to the noted position before it looks at the
 * result.
 */
#include "baselib/StdioLength.h"

int StdioFileLength(std::FILE* file)
{
    if (!file)
        return 0;
    long saved = std::ftell(file);
    if (saved < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    long end = std::ftell(file);
    std::fseek(file, saved, SEEK_SET);
    if (end < 0)
        return 0;
    return end > 0x7FFFFFFFL ? 0x7FFFFFFF : static_cast<int>(end);
}
