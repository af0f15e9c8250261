// The one recursive sound mutex, a POSIX mutex made during static
// initialisation (before any sound object) and destroyed at exit.
#include <pthread.h>

#include <cstdio>

#include "main/ISoundManager.h"

namespace {

// Wraps the POSIX mutex with a validity flag, so that locking and unlocking report failure instead
// of using a mutex that was not created.
class CSoundMutex {
public:
    CSoundMutex()
    {
        pthread_mutexattr_t attr;
        if (pthread_mutexattr_init(&attr) != 0) {
            std::puts("ERROR: Can't initialize mutex attributes!");
            return;
        }
        // Recursive, so a thread that already holds the lock can take it again; it must unlock as
        // often as it locked.
        if (pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) != 0)
            std::puts("ERROR: Can't set mutex attributes!");
        m_bValid = pthread_mutex_init(&m_sMutex, &attr) == 0;
        if (!m_bValid)
            std::puts("ERROR: Can't initialize mutex!");
        // The attributes are needed only while the mutex is being created; destroying them does
        // not affect it.
        pthread_mutexattr_destroy(&attr);
    }
    ~CSoundMutex()
    {
        if (m_bValid)
            pthread_mutex_destroy(&m_sMutex);
        m_bValid = false;
    }
    bool Lock() { return m_bValid && pthread_mutex_lock(&m_sMutex) == 0; }
    bool Unlock() { return m_bValid && pthread_mutex_unlock(&m_sMutex) == 0; }

private:
    pthread_mutex_t m_sMutex{};
    // Initialised before the constructor's body runs, so its early return leaves this false.
    bool m_bValid = false;
};

CSoundMutex g_SoundManagerMutex;

} // namespace

// A failure is only printed; the caller gets no result to test.
void ISoundManager::MutexLock()
{
    if (!g_SoundManagerMutex.Lock()) {
        std::puts("ERROR: Can't lock mutex!");
        std::fflush(stdout);
    }
}

void ISoundManager::MutexUnlock()
{
    if (!g_SoundManagerMutex.Unlock()) {
        std::puts("ERROR: Can't unlock mutex!");
        std::fflush(stdout);
    }
}
