#pragma once
// What the tiling tells the economy about its eco-sectors, element by
// element. The economy installs its manager here; until then a built-in
// source hands out free ids and ignores the rest.
class IEcoSectorNotices {
public:
    // One map element passes from eco-sector oldId to newId (either may be 0).
    virtual void NotifyChangeEcoSector(int index, int oldId, int newId) = 0;
    // The elements cells[0] to cells[count - 1] pass, in that order, from
    // oldId to newId: one call for a tile's run instead of one per element.
    virtual void NotifyChangeEcoSectors(const int* cells, int count, int oldId, int newId)
    {
        for (int i = 0; i < count; ++i)
            NotifyChangeEcoSector(cells[i], oldId, newId);
    }
    // A new eco-sector of the owner (1 to 8): its id 1 to 16383, or anything
    // else when none is free.
    virtual int NotifyCreateEcoSector(int owner) = 0;
    virtual void NotifyDeleteEcoSector(int id) = 0;
    // Before the loser's elements are reported as moving to the survivor.
    virtual void NotifyEcoSectorMerge(int survivor, int loser) = 0;
    // After the loser's elements were reported, before it is deleted.
    virtual void ConnectEconomy(int survivor, int loser) = 0;
    // After a part of oldId became newId.
    virtual void SeparateEconomy(int oldId, int newId) = 0;

protected:
    ~IEcoSectorNotices() = default;
};

// Never null: the installed manager or the built-in source.
IEcoSectorNotices& EcoSectorNotices();
// Installs a manager; null restores the built-in source.
void SetEcoSectorNotices(IEcoSectorNotices* notices);
