#pragma once
// The per-player data of the economy and magic that the player table keeps
// and saves with chunk 140. The economy subsystem implements it and
// installs its factory (SubsystemFactories::CreatePlayerGameData); without
// one the table keeps no such records and chunk 140 carries none.
class IJ6Chunk;

class IPlayerGameData {
public:
    virtual ~IPlayerGameData() = default;

    virtual void Clear() = 0;
    virtual void Load(IJ6Chunk& chunk) = 0;
    virtual void Save(IJ6Chunk& chunk) = 0;
    // Finishes the record after loading, for player number player.
    virtual void PostLoadInit(int player) = 0;
};
