/*
 * Defines the shared fog pointer, null until a fog is set.
 */
#include "world/IFogging.h"

IFogging* g_pFogging = nullptr;
