/*
 * Creates the single configuration store on first request and deletes it on demand.
 */
#include "baselib/ConfigManagerPtr.h"

#include "baselib/ConfigManager.h"

CConfigManager* CConfigManagerPtr::GetInstance()
{
    if (!m_pConfigManager)
        m_pConfigManager = new CConfigManager();
    return m_pConfigManager;
}

void CConfigManagerPtr::DeleteConfigManager()
{
    CConfigManager* store = m_pConfigManager;
    // Cleared first, so nothing reaches the store through this pointer during its destruction.
    m_pConfigManager = nullptr;
    delete store;
}
