#pragma once
// The Homling manager the economy tests install: the answers of the
// manager double, the counts of the scripted units that exist, and their
// save chunk (161), so that a game with scripted units saves and loads
// through the game run.
#include "baselib/ChunkTypes.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"
#include "logic/EconomyTestSupport.h"
#include "logic/ScriptedHomling.h"
#include "main/SaveGameParticipants.h"

class CScriptedHomlingMgr : public CFakeHomlingMgr, public IJ6ChunkObject {
public:
    static constexpr uint32_t kVersion = 1;

    // Installs it as the Homling manager and the owner of chunk 161.
    void Install()
    {
        g_pHomlingMgr = this;
        s_pInstalled = this;
        SaveGameParticipants()[ChunkType::kHomlings].Object = [] { return static_cast<IJ6ChunkObject*>(s_pInstalled); };
    }
    static void ForEachUnit(const std::function<void(CScriptedHomling&)>& f)
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* u = dynamic_cast<CScriptedHomling*>(CMapObjectMgr::GetEntity(id)))
                if (!(u->m_uUniqueId & UNIQUE_ID_KILLED))
                    f(*u);
    }
    int NumberOfHomling(int player, int type) override
    {
        int n = CFakeHomlingMgr::NumberOfHomling(player, type);
        ForEachUnit([&](CScriptedHomling& u) { n += u.OwnerPlayer() == player && u.m_uType == type; });
        return n;
    }
    // A scripted unit for each one asked for (a ranch's donkey, a
    // residence's Homling), counted; every element is free for it.
    int AddHomling(int x, int y, int player, int type, int) override
    {
        ++m_iAdded;
        m_iAddedType = type;
        return (new CScriptedHomling(type, player, x, y))->m_uId;
    }
    // A big temple's priests: counted only, so that its door stays free.
    void AddHomlings(int, int, int, int type, int n, int) override
    {
        m_iAddedAtDoor += n;
        m_iAddedType = type;
    }
    bool SearchFreePositionInEcoSector(int&, int&, int) override { return true; }
    void Save(IJ6Chunk& c) override
    {
        std::vector<CScriptedHomling*> units;
        ForEachUnit([&](CScriptedHomling& u) { units.push_back(&u); });
        c.SaveUnsigned32(kVersion);
        c.SaveUnsigned32(static_cast<uint32_t>(units.size()));
        for (CScriptedHomling* u : units)
            u->Store(c);
    }
    void Load(IJ6Chunk& c) override
    {
        if (c.LoadUnsigned32() != kVersion)
            throw CJ6InvalidMapException("scripted units of another version");
        const uint32_t n = c.LoadUnsigned32();
        for (uint32_t i = 0; i < n; ++i)
            CPersistence::NewAs<CScriptedHomling>(c);
    }
    int m_iAdded = 0;
    int m_iAddedAtDoor = 0;
    int m_iAddedType = 0;
    static inline CScriptedHomlingMgr* s_pInstalled = nullptr;
};
