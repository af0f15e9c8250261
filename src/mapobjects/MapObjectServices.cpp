/*
 * Holds the process's one service table in a function-local static, built on the first call.
 */
#include "mapobjects/MapObjectServices.h"

SMapObjectServices& MapObjectServices()
{
    static SMapObjectServices s_sServices;
    return s_sServices;
}
