#pragma once
// The persistent-class registry. Class ids are registration positions, so
// the order of kPersistentClasses is part of the save format: never insert,
// remove or reorder an entry.
//
// Each class lives in its own subsystem; that subsystem installs the class's
// factory and id field at start-up, by name, for example in the class's own
// source file:
//
//   static CPersistentClassInstaller s_cInstall("CCart", &PersistentFactory<CCart>, &CCart::m_iClassID);
//
// or with an explicit InstallPersistentClass call before the first game is
// created or loaded. RegisterClasses enters every id of the table; an id
// whose class has not installed a factory keeps a placeholder that raises
// CPersistence::BadClassID, so a save holding it fails to load cleanly.
#include <cstddef>
#include <cstdint>

#include "baselib/Persistence.h"

struct SPersistentClass {
    uint32_t id;
    const char* name;
};

inline constexpr size_t kPersistentClassCount = 73;
extern const SPersistentClass kPersistentClasses[kPersistentClassCount];

// The id of a registered class name, or 0 when the name is not in the table.
uint32_t PersistentClassId(const char* name);
// The name of an id, or null.
const char* PersistentClassName(uint32_t id);

// Installs the factory of one class and the field that receives its id
// (X::m_iClassID, which should start at 0xFFFFFFFF). May run before or after
// RegisterClasses; false for a name outside the table.
bool InstallPersistentClass(const char* name, CPersistence::Factory factory, uint32_t* classIdField);
// True when the class of id has installed a real factory.
bool IsPersistentClassInstalled(uint32_t id);

// Once per process: registers the 73 classes in table order.
void RegisterClasses();

class CPersistentClassInstaller {
public:
    CPersistentClassInstaller(const char* name, CPersistence::Factory factory, uint32_t* classIdField)
    {
        InstallPersistentClass(name, factory, classIdField);
    }
};
