#pragma once
// The executor of the logic commands (5001 to 5050): at the tick a command
// comes out of the logic ring buffer it is checked against the game state
// of that tick (its ids may have died or been reused since it was sent) and
// handed to the subsystem that carries it out. A command whose parameters
// lie outside their ranges or whose guard fails is dropped without a word.
// Whatever happens, the executor frees the command's payload.
class CBuilding;
class CCart;
class CEcoSector;
class CEvn_Logic;
class IEntity;

class INetInputProcessor {
public:
    virtual void Process(CEvn_Logic& command) = 0;

protected:
    ~INetInputProcessor() = default;
};

class CNetInputProcessor : public INetInputProcessor {
public:
    static constexpr int kMaxPayloadIds = 100;
    static constexpr int kMaxGood = 37;

    void Process(CEvn_Logic& command) override;

    // The lookups of the guards; null when the entity is not what is asked.
    static IEntity* GetReadyHomlingPtr(int id);
    static IEntity* GetReadyHomlingPtrOfType(int id, int type);
    static IEntity* GetAliveBuildingPtr(int id);
    static IEntity* GetAliveBuildingPtrOfPlayer(int id, int player);
    static IEntity* GetReadyVehiclePtr(int id);
    static CCart* GetReadyCartPtr(int id);
    // Null for sector <= 0 and for a sector of another player.
    static CEcoSector* GetEcoSectorPtrOfPlayer(int sector, int player);
    // A type the player's race can found: in range and with a role kind.
    static bool IsBuildableType(int type, int player);
    // The sector of the building's ensign element; null for none.
    static CEcoSector* GetBuildingEcoSectorPtr(const IEntity* building);
    static const char* DbgMsgName(int) { return "Not supported in release builds!"; }

private:
    // Runs the command; the caller frees the payload.
    static void Execute(const CEvn_Logic& command);
};

extern INetInputProcessor* g_pNetInputProcessor;
