#pragma once
// The hand-over point between the in-game state and the logic: every GUI
// input message and every delivered logic command is written here, and the
// input processor takes them out, oldest first, inside the tick.
//
// The ring owns the payload of every command it holds: Write takes it over
// (the caller's record no longer points to it), Read hands it out to the
// caller, and whatever the ring refuses or drops it frees. Chunk 132 stores
// the waiting commands, each as its payload size (u32) followed by the
// command's stored form, so that payloads load back.
#include <vector>

#include "baselib/Evn_Logic.h"
#include "baselib/IJ6Chunk.h"
#include "main/RingBuffer.h"

class CLogicRingBuffer : public CRingBuffer<CEvn_Logic>, public IJ6ChunkObject {
public:
    static constexpr int kCapacity = 1024;

    explicit CLogicRingBuffer(int capacity = kCapacity);
    // Frees the payloads of the commands still waiting.
    ~CLogicRingBuffer() override;

    // False when full; the payload is then freed.
    bool Write(CEvn_Logic& command);
    // The oldest waiting command with its payload; the caller checks first.
    CEvn_Logic Read();
    // Frees every waiting command; returns how many there were.
    int DropAll();
    // Frees every waiting command and starts over from the first entry, as
    // a new ring does, in the room it has.
    void Reset();

    // Chunk 132: count, then each waiting command; nothing is consumed.
    void Save(IJ6Chunk& chunk) override;
    // The same with the given commands after the waiting ones (those of the
    // lockstep queue, which a load files back there); nothing is consumed.
    void SaveWith(IJ6Chunk& chunk, const std::vector<const CEvn_Logic*>& queued);
    // Takes every logic command out (they go back to the lockstep queue
    // after a load); the GUI input stays in its order.
    std::vector<CEvn_Logic> TakeLogicCommands();
    // Offers each stored command to Write; a full ring reports the loss and
    // goes on. A count the chunk cannot hold raises CJ6InvalidMapException.
    void Load(IJ6Chunk& chunk) override;
};
