// The library's one process-wide recursive mutex. Nothing takes it; it exists
// from static initialisation to exit.
#include "Utils/TestAndSetMutex.h"

#include <cstdio>

pthread_mutex_t g_TestAndSetMutex;

namespace {

struct TestAndSetMutexLifetime {
    // Set only after pthread_mutex_init succeeds, so the destructor never destroys a mutex that
    // was not created.
    bool m_bValid = false;
    TestAndSetMutexLifetime()
    {
        pthread_mutexattr_t attr;
        if (pthread_mutexattr_init(&attr) != 0) {
            std::printf("ERROR: Can't initialize mutex attributes!\n");
            return;
        }
        // A failure here is reported but does not stop the creation below; attr then keeps its
        // default type.
        if (pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) != 0)
            std::printf("ERROR: Can't set mutex attributes!\n");
        if (pthread_mutex_init(&g_TestAndSetMutex, &attr) != 0)
            std::printf("ERROR: Can't initialize mutex!\n");
        else
            m_bValid = true;
        // The attributes matter only while the mutex is being created; destroying them does not
        // affect it.
        pthread_mutexattr_destroy(&attr);
    }
    ~TestAndSetMutexLifetime()
    {
        if (m_bValid)
            pthread_mutex_destroy(&g_TestAndSetMutex);
    }
};

TestAndSetMutexLifetime s_cTestAndSetMutex;

} // namespace
