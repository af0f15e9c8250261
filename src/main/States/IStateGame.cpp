#include "main/States/IStateGame.h"

IStateGame* g_pGame = nullptr;
