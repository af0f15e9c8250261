#pragma once
// The entries of the map objects' tables by name, with whether each is
// filled: VehicleServices(), MapObjectServices() and ScannerServices().
#include "main/InstalledEntries.h"

void ListMapObjectServices(InstalledEntryList& out);
