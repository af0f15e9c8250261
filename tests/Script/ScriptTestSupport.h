#pragma once
// Shared by the script tests: a data folder with a Script/ folder, and a
// listener that keeps what reaches the console hook.
#include <string>
#include <vector>

#include "Script/CLua.h"
#include "platform/DataFolder.h"
#include "support/TempDir.h"

// The data folder is a fresh temporary folder for the test's life.
class ScriptFolder {
public:
    ScriptFolder() { platform::SetDataFolderFromExecutable((m_cDir.Path() + "/game").c_str()); }
    ~ScriptFolder() { platform::ClearDataFolder(); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        return m_cDir.Write("Script/" + name, text);
    }
    const TempDir& Dir() const { return m_cDir; }

private:
    TempDir m_cDir;
};

// The number a script left in a global (its value as Lua holds it).
inline double GlobalNumber(CLua& lua, const char* name)
{
    lua.ExecuteString((std::string("__probe = {v = ") + name + "}").c_str());
    return lua.GetTableNumber("__probe", "v");
}

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "baselib/IEvn_Handle.h"

// The events sent while it lives (type, wparam, lparam).
class EventSpy : public IEvn_Handle {
public:
    struct SEvent {
        uint32_t type, wparam, lparam;
    };
    EventSpy() { m_cEngine.RegisterHandle(this); }
    ~EventSpy() { m_cEngine.UnRegisterHandle(this); }
    bool OnEvent(CEvn_Event& e) override
    {
        m_vEvents.push_back({e.m_uiType, e.m_uiWParam, e.m_uiLParam});
        return true;
    }
    std::vector<SEvent> Of(uint32_t type) const
    {
        std::vector<SEvent> out;
        for (const SEvent& e : m_vEvents)
            if (e.type == type)
                out.push_back(e);
        return out;
    }
    std::vector<SEvent> m_vEvents;

private:
    IEventEngine m_cEngine;
};
