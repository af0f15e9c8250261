/*
 * Defines the single walking record shared by the group code.
 */
#include "Pathing/GroupWalking.h"

CGroupWalking s_cGroupWalking;
