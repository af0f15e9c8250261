#pragma once
// The Zovi Vurud's economy: it grows the dark land outward from the temple
// and places the mushroom farms. It works on the resource map's 16 x 16
// squares: the squares holding dark land (with a grid state each), the
// border squares where dark meets changeable land and those of them the
// gardeners work in, a short list of elements to convert next, and the
// fully dark squares free for a farm. Land changes arrive one by one, so
// nothing is rescanned per run. Rebuilt from the world whenever the sector
// AI is made; the lists' order depends on the changes' order, so the sector
// AI's record carries them and a loaded game reads them as they were.
//
// A square is packed as sx | sy << 16, an element as x | y << 16.
#include <cstddef>
#include <cstdint>

class IJ6Chunk;
#include <list>
#include <vector>

struct SAIDarkTribeEcoAIParams {
    int32_t m_iPlayer;
    int32_t m_iBuildingId;
};

class IAIDarkTribeEcoAI {
public:
    static IAIDarkTribeEcoAI* CreateEcoAI(const SAIDarkTribeEcoAIParams& params);

    virtual void Release() = 0;
    virtual void Execute() = 0;
    virtual int GetNearGardenerWorkPosition(int position) = 0;
    virtual int GetNextGardenerWorkPosition() = 0;
    virtual int IsBuildingPositionAvailable(int type) = 0;
    virtual int InvokeBuilding(int type) = 0;
    virtual void UpdateLandChangement(int x, int y, bool toDark) = 0;
    virtual void SaveState(IJ6Chunk& chunk) const = 0;
    // Takes the saved lists in place of those built from the world; raises
    // CJ6InvalidMapException (nothing taken) for a square or element off the
    // map, a count beyond what the map holds or lists that do not pair.
    virtual void LoadState(IJ6Chunk& chunk) = 0;

protected:
    ~IAIDarkTribeEcoAI() = default;
};

struct SAIDTOCCUPIEDELEMENT {
    int32_t m_iSquare;
    uint16_t m_uState;
};

class CAIDarkTribe final : public IAIDarkTribeEcoAI {
public:
    enum : uint16_t {
        STATE_NONE = 0,     // mixed with changeable land, or not classified
        STATE_GRID = 1,     // upper square of a pair free for a farm
        STATE_BUILT = 2,    // the temple's or a farm's square
        STATE_RESERVED = 4, // lower square of the grid above it
    };
    static constexpr int kMushroomFarm = 49;
    static constexpr int kDarkTemple = 50;
    static constexpr int kFortress = 51;
    static constexpr size_t kConversionFill = 20;
    static constexpr size_t kConversionLow = 10;
    static constexpr int kBorderChangesPerUpdate = 16;
    static constexpr int kMaxWorkRadius = 99;
    static constexpr int kFarmTempleDistance = 35;
    static constexpr int kFarmEnsignDistance = 22;

    explicit CAIDarkTribe(int player);
    ~CAIDarkTribe();

    void Release() override;
    void Execute() override;
    int GetNearGardenerWorkPosition(int position) override;
    int GetNextGardenerWorkPosition() override;
    int IsBuildingPositionAvailable(int type) override;
    int InvokeBuilding(int type) override;
    void UpdateLandChangement(int x, int y, bool toDark) override;
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    void InitDarkTribeElements();
    void AddToElementList(int square);
    void UpdateDarkTribeElement(int square, bool toDark);
    void CheckSendGardenerPositions();
    void CheckBuildingGrids();
    int GetNextCurrentUsedInWorkElementIndex();
    // Appends the candidates of a square; whether there is any.
    bool GetWorkingPosition(int sx, int sy, std::vector<int32_t>& candidates) const;
    int GetNextBuildingPosition();

    // Read by tests and the benchmark.
    const std::vector<SAIDTOCCUPIEDELEMENT>& Occupied() const { return m_vOccupied; }
    const std::vector<int32_t>& BorderSquares() const { return m_vBorder; }
    const std::vector<int32_t>& WorkSquares() const { return m_vWork; }
    const std::list<int32_t>& ConversionPositions() const { return m_lConversion; }
    const std::list<int32_t>& BuildingGrids() const { return m_lGrids; }
    int WorkRadius() const { return m_iWorkRadius; }
    int TempleSquare() const { return m_iTempleSquare; }
    bool RefillFlag() const { return m_bRefill; }
    // The occupied state of a square; -1 when not occupied.
    int StateOf(int square) const;

    static int PackSquare(int sx, int sy) { return static_cast<int>(static_cast<uint32_t>(sx) | static_cast<uint32_t>(sy) << 16); }
    static int SquareX(int square) { return square & 0xFFFF; }
    static int SquareY(int square) { return static_cast<int>(static_cast<uint32_t>(square) >> 16); }

private:
    bool Inside(int sx, int sy) const { return sx >= 0 && sy >= 0 && sx < m_iSquaresX && sy < m_iSquaresY; }
    int SquareOfPosition(int position) const;
    int OccupiedIndex(int square) const;
    int BorderIndex(int square) const;
    int WorkIndex(int square) const;
    bool IsDark(int square) const;
    bool HasChangeableLand(int square) const;
    bool IsPureDark(int square) const { return IsDark(square) && !HasChangeableLand(square); }
    // State 0 of a pure-dark square is classified against its upper and
    // lower neighbours.
    void ClassifyGrid(SAIDTOCCUPIEDELEMENT& element);
    void RemoveBorderElement(int index);
    void RemoveWorkElement(int index);
    void RemoveOccupied(int square);
    void CleanLandConversionPositionsOfGrid(int square);
    void RemoveConversionPosition(int position);
    bool NoEnsignNear(int x, int y) const;

    int32_t m_iPlayer;
    int32_t m_iSquaresX = 0;
    int32_t m_iSquaresY = 0;
    int32_t m_iTempleSquare = 0;
    int32_t m_iTemplePosition = 0;
    int32_t m_iWorkCursor = 0;
    int32_t m_iWorkRadius = 1;
    bool m_bRefill = false;
    bool m_bGridsChanged = false;
    std::vector<SAIDTOCCUPIEDELEMENT> m_vOccupied;
    std::vector<int32_t> m_vBorder;
    std::vector<int32_t> m_vBorderCounters;
    std::vector<int32_t> m_vWork;
    std::list<int32_t> m_lConversion;
    std::list<int32_t> m_lGrids;
};

// The most recently made one; null once it is released.
extern CAIDarkTribe* g_pAIDarkTribe;
