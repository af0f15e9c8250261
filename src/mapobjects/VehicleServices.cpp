/*
 * Holds the process-wide service table, constructed on the first call.
 */
#include "mapobjects/VehicleServices.h"

SVehicleServices& VehicleServices()
{
    static SVehicleServices s;
    return s;
}
