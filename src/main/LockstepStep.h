#pragma once
// What the in-game state does with the lockstep queue, shared with every
// other driver of a running game (the headless game): one logic step, and
// the hand-over of GUI input and delivered commands to the logic's ring.
#include "baselib/Evn_Event.h"

class CGameData;
class CLogicRingBuffer;
class INetworkEngine;

// One step: the tick counter to the host's virtual tick, the commands due
// delivered and, when the host grants a cycle, the logic tick set to the
// valid tick, CGameRun::Run and what the tick sent filed. True when the
// logic ran; false without a host or when the host made the step wait.
bool RunLockstepStep(INetworkEngine& net, CGameData& data);

// Writes a GUI input message or logic command into the ring (which takes
// its payload over). A plain event carries no payload and no player: it
// stands for the local player. Without a ring or with a full one the
// payload is freed and the internal error is reported. Always 1.
int HandOverToLogic(CLogicRingBuffer* ring, CEvn_Event& event, bool command, int localPlayer);
