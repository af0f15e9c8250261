/*
 * Holds the process's one save-name context and resolves event handles to it.
 */
#include "main/SaveGameContext.h"

CSaveGameContext g_cSaveGameContext;

CSaveGameContext* ResolveSaveGameContext(uint32_t handle)
{
    return handle == CSaveGameContext::kHandle ? &g_cSaveGameContext : nullptr;
}
