#pragma once
// The library's one process-wide recursive mutex, created during static
// initialisation and destroyed at exit. No operation of the library takes it.
#include <pthread.h>

extern pthread_mutex_t g_TestAndSetMutex;
