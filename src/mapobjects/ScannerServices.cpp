/*
 * Holds the process-wide service table, built empty on first use.
 */
#include "mapobjects/ScannerServices.h"

SScannerServices& ScannerServices()
{
    static SScannerServices s_sServices;
    return s_sServices;
}
