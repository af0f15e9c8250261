#include "Utils/GameAssert.h"

#include <cstdio>
#include <cstdlib>

void GameAssertFailed(const char* expr, const char* file, unsigned int line, const char* function) noexcept
{
    // The usual assertion form, so that tools and people recognise it.
    std::fprintf(stderr, "%s:%u: %s: Assertion `%s' failed.\n", file, line, function, expr);
    std::fflush(stderr);
    std::abort();
}
