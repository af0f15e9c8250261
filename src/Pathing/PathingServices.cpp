/*
 * Keeps the entries in a function-local static, so all callers share one set.
 */
#include "Pathing/PathingServices.h"

SPathingServices& PathingServices()
{
    static SPathingServices s_sServices;
    return s_sServices;
}
