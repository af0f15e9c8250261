/*
 * Defines the one-bit mask: tick 6 passes, 7 does not.
 */
#include "baselib/Net/CommunicationTick.h"

const int COMMUNICATION_TICK_VALUE = 1;
