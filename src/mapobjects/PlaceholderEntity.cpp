/*
 * Answers graphics queries with one shared static record, reset on each call.
 */
#include "mapobjects/PlaceholderEntity.h"

#include "mapobjects/GfxObjectInfo.h"

SGfxObjectInfo* CPlaceholderEntity::GetGfxInfos()
{
    static SGfxObjectInfo s_sInvisible;
    s_sInvisible = SGfxObjectInfo();
    return &s_sInvisible;
}
