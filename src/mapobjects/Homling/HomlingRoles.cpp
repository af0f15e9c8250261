#include "mapobjects/Homling/HomlingRoleFactory.h"

void InstallHomlingRoles()
{
}
