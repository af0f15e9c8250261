#pragma once
// A breadth-first walk over the 16 x 16 squares that hold land of an
// eco-sector's owner, from a start square of the eco-sector through the
// four side neighbours. The walk may reach squares of the owner's other
// eco-sectors: callers test each square themselves.
#include <cstdint>

class IJ6Chunk;

class CAI_Ecosector_Grid_Iterator {
public:
    static constexpr int kQueueSize = 1024;
    static constexpr uint32_t kEnd = 0xFFFFFFFFu;

    // Starts a new walk; the queue then holds exactly the start square.
    void Init(int ecoSector);
    bool IsEnd() const { return m_iRead == m_iWrite; }
    // The next square, sx in bits 0..7 and sy in bits 8..15, queuing its
    // unvisited neighbours; kEnd when the queue is empty or the eco-sector
    // is gone.
    uint32_t GetNext();

    // In a saved game (EcoAIState.cpp).
    void SaveState(IJ6Chunk& chunk) const;
    void LoadState(IJ6Chunk& chunk);

    int EcoSector() const { return m_iEcoSector; }
    uint16_t StartSquare() const { return m_uStart; }

private:
    bool Visited(int sx, int sy) const { return (m_aVisited[sx / 8 + sy * 8] >> (sx % 8)) & 1; }
    void MarkVisited(int sx, int sy) { m_aVisited[sx / 8 + sy * 8] |= static_cast<uint8_t>(1u << (sx % 8)); }
    // The square holds land tiles of the owner.
    bool OwnersSquare(int sx, int sy, int owner) const;

    int m_iEcoSector = 0;
    uint16_t m_uStart = 0;
    uint8_t m_uSquaresX = 0;
    uint8_t m_uSquaresY = 0;
    uint8_t m_aVisited[64 * 8] = {};
    int m_iRead = 0;
    int m_iWrite = 0;
    uint16_t m_aQueue[kQueueSize] = {};
};
