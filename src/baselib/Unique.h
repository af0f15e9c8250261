#pragma once
// Persistent objects known by a 32-bit id that survives saving and loading,
// so that stored references can be written as ids. Every loaded object is
// entered in one directory by id; a counter hands out new ids.
#include <cstdint>
#include <map>

#include "baselib/Persistence.h"

class CUnique : public CPersistence {
public:
    // Loads the id and enters the object under it (replacing an earlier one).
    explicit CUnique(IJ6Chunk& chunk);
    // Writes the class id, then the object's id.
    void Store(IJ6Chunk& chunk) override = 0;

    uint32_t GetID() const { return m_iID; }

    static void Init(IJ6Chunk& chunk);  // counter from the stream
    static void Exit(IJ6Chunk& chunk);  // counter to the stream
    static CUnique* GetObjectPtr(uint32_t id);
    // Null for an id that is not entered.
    static CUnique* GetObject(uint32_t id);
    static CUnique* GetObjectPtr(IJ6Chunk& chunk);
    static CUnique* GetObject(IJ6Chunk& chunk);
    // Ascending id order; null at the end, and for an id that is not entered.
    static CUnique* GetFirstObjectPtr();
    static CUnique* GetNextObjectPtr(uint32_t id);
    static void _add(uint32_t id, CUnique* obj);
    static void _remove(uint32_t id);

    static uint32_t _NextObjID;

protected:
    uint32_t m_iID;

private:
    static std::map<uint32_t, CUnique*>& AllObjects();
};
