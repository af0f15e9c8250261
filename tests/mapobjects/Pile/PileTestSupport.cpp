#include "PileTestSupport.h"

// The building tests' role class, registered by the fixture.
uint32_t CTestRole::s_uClassID = 0;
