#pragma once
// The in-game warnings of the text ids a test names: a configuration that
// classifies them so that they pass, and the ids added while it lives.
#include <string>
#include <vector>

#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "defines/J6DefineNames.h"
#include "main/CfgMgr.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/TextMsgHandler.h"

class CWarningScope {
public:
    explicit CWarningScope(std::initializer_list<int> ids)
    {
        CGameStateHandler::InitConfigManager();
        std::string cfg = "[WARNINGMSG_CLASSIFICATION]\r\n{\r\n";
        for (int id : ids)
            cfg += std::string(CJ6DefineNames::GetStringIDName(id)) + " = 1\r\n";
        cfg += "}\r\n";
        g_pCfgMgr->ParseData(cfg.c_str(), static_cast<int>(cfg.size()));
        CGameSettings::m_iMsgLevelMask = -1;
        CTextMsgHandler::m_vMsgs.clear();
    }
    ~CWarningScope()
    {
        CTextMsgHandler::m_vMsgs.clear();
        CConfigManagerPtr::DeleteConfigManager();
        g_pCfgMgr = nullptr;
    }
    // The ids warned of, with their players, in order.
    std::vector<std::pair<int, int>> Warnings() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : CTextMsgHandler::m_vMsgs)
            if (m->m_bWarning)
                out.push_back({m->m_iStringId, m->m_iPlayer});
        return out;
    }
    void Clear() { CTextMsgHandler::m_vMsgs.clear(); }
};
