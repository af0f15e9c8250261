#pragma once
// Assertions of the base routines. Unlike <cassert> they stay active in
// release builds: a broken precondition there would corrupt memory.

[[noreturn]] void GameAssertFailed(const char* expr, const char* file, unsigned int line, const char* function) noexcept;

#define GAME_ASSERT(expr) \
    ((expr) ? static_cast<void>(0) : GameAssertFailed(#expr, __FILE__, __LINE__, __PRETTY_FUNCTION__))
