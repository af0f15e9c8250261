#pragma once
// The eco-sector notices of a program without an economy: ids are the
// lowest ones the tiling does not use, every other notice is ignored.
#include "Pathing/IEcoSectorNotices.h"

class CEcoSectorIdSource : public IEcoSectorNotices {
public:
    void NotifyChangeEcoSector(int, int, int) override {}
    int NotifyCreateEcoSector(int owner) override;
    void NotifyDeleteEcoSector(int) override {}
    void NotifyEcoSectorMerge(int, int) override {}
    void ConnectEconomy(int, int) override {}
    void SeparateEconomy(int, int) override {}
};
