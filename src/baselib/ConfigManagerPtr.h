#pragma once
// The holder of the one configuration store of the process.
class CConfigManager;

class CConfigManagerPtr {
public:
    // The store, created empty (no sections, no defines) when there is none.
    static CConfigManager* GetInstance();
    // Destroys the store, if any, and sets the pointer to null. Static
    // variables stay valid objects with their last values; a later
    // GetInstance creates a new, empty store.
    static void DeleteConfigManager();

    // Constant-initialised: null, and usable, before any constructor runs,
    // so static variables of any module can register.
    static inline constinit CConfigManager* m_pConfigManager = nullptr;
};
