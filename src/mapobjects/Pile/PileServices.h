#pragma once
// Installs the pile calls of the vehicles' service table (the amount a pile
// has reserved, a take nobody ordered, a reservation for a loader). The
// program calls it once at start.
void InstallPileEntityServices();
