#pragma once
// The define registry of the configuration store: the sixteen define-name
// arrays that configuration files, data readers, menus and scripts resolve
// names through (3771 names). Register them before the first configuration
// file is parsed, so that "<NAME>" values resolve.
#include "baselib/ConfigTypeString.h"

class CConfigManager;

struct SDefineArrayRegistration {
    const char* m_pszArrayName;
    const SConfigTypeString* m_pTable;
    int m_iCount;  // leading entries registered
};

constexpr int kDefineArrayRegistrationCount = 16;
constexpr int kRegisteredDefineCount = 3771;

// In registration order.
extern const SDefineArrayRegistration g_sDefineArrayRegistrations[kDefineArrayRegistrationCount];

// The sixteen AddDefines calls of start-up, in order.
void RegisterDefineArrays(CConfigManager& store);
