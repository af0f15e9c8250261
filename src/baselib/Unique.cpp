/*
 * Keeps one directory from id to object: the loading constructor enters the object it builds, and
 * lookups take an id directly or read one from a chunk. The directory holds plain pointers, and
 * _remove drops the entry without deleting the object.
 */
#include "baselib/Unique.h"

uint32_t CUnique::_NextObjID = 1;

std::map<uint32_t, CUnique*>& CUnique::AllObjects()
{
    // Made on first use and not deleted, so entries can still be removed while static objects are
    // destroyed.
    static auto* s_pAll = new std::map<uint32_t, CUnique*>();
    return *s_pAll;
}

CUnique::CUnique(IJ6Chunk& chunk) : m_iID(LOAD_ID(chunk))
{
    _add(m_iID, this);
}

void CUnique::Store(IJ6Chunk& chunk)
{
    CPersistence::Store(chunk);
    chunk.SaveUnsigned32(m_iID);
}

void CUnique::Init(IJ6Chunk& chunk) { _NextObjID = LOAD_ID(chunk); }
void CUnique::Exit(IJ6Chunk& chunk) { chunk.SaveUnsigned32(_NextObjID); }

CUnique* CUnique::GetObjectPtr(uint32_t id)
{
    auto& all = AllObjects();
    auto it = all.find(id);
    return it == all.end() ? nullptr : it->second;
}

CUnique* CUnique::GetObject(uint32_t id) { return GetObjectPtr(id); }
CUnique* CUnique::GetObjectPtr(IJ6Chunk& chunk) { return GetObjectPtr(LOAD_ID(chunk)); }
CUnique* CUnique::GetObject(IJ6Chunk& chunk) { return GetObject(LOAD_ID(chunk)); }

CUnique* CUnique::GetFirstObjectPtr()
{
    auto& all = AllObjects();
    return all.empty() ? nullptr : all.begin()->second;
}

// Finds the id afresh on each step, so fetch the next object before removing the current one;
// otherwise the walk ends with null.
CUnique* CUnique::GetNextObjectPtr(uint32_t id)
{
    auto& all = AllObjects();
    auto it = all.find(id);
    if (it == all.end())
        return nullptr;
    ++it;
    return it == all.end() ? nullptr : it->second;
}

void CUnique::_add(uint32_t id, CUnique* obj) { AllObjects()[id] = obj; }
void CUnique::_remove(uint32_t id) { AllObjects().erase(id); }
