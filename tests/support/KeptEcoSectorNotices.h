#pragma once
// For as long as it lives, the tiling's eco-sectors go to the id source of a
// program without an economy: a tiling a fixture builds on its own world must
// not hand its sectors to the economy the assembled game installed, which
// would keep them into a later test's game. Puts back what it found.
#include "Pathing/IEcoSectorNotices.h"

class CKeptEcoSectorNotices {
public:
    CKeptEcoSectorNotices() : m_pFound(&EcoSectorNotices()) { SetEcoSectorNotices(nullptr); }
    ~CKeptEcoSectorNotices() { SetEcoSectorNotices(m_pFound); }
    CKeptEcoSectorNotices(const CKeptEcoSectorNotices&) = delete;
    CKeptEcoSectorNotices& operator=(const CKeptEcoSectorNotices&) = delete;

private:
    IEcoSectorNotices* m_pFound;
};
