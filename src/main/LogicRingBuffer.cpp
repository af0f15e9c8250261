/*
 * Moves commands through a ring while keeping one owner for each payload. The base ring copies
 * records with their payload pointers, so Write and Read each clear the pointer on the side that
 * gives the payload up. DropAll, Reset and the destructor build on Read, and saving walks the ring
 * with the virtual cursor, which leaves the real read position alone.
 */
#include "main/LogicRingBuffer.h"

#include "baselib/DbgReport.h"
#include "baselib/EventTypes.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"

namespace {
// Payload size word plus the stored form without payload.
constexpr unsigned int kStoredRecordSize = 4 + CEvn_Logic::kStoredSize;
} // namespace

CLogicRingBuffer::CLogicRingBuffer(int capacity) : CRingBuffer<CEvn_Logic>(capacity, CEvn_Logic()) {}

CLogicRingBuffer::~CLogicRingBuffer()
{
    DropAll();
}

bool CLogicRingBuffer::Write(CEvn_Logic& command)
{
    if (!CRingBuffer<CEvn_Logic>::Write(command)) {
        command.ReleasePayload();
        return false;
    }
    // The ring's copy now holds the same pointer, so the caller's record lets go of it; otherwise
    // both could release one payload.
    command.m_pPayload = nullptr;
    command.m_usPayloadSize = 0;
    return true;
}

CEvn_Logic CLogicRingBuffer::Read()
{
    CEvn_Logic& entry = CRingBuffer<CEvn_Logic>::Read();
    CEvn_Logic out(entry);
    // The slot stays in the ring's storage after the read, so it must not keep a pointer that now
    // belongs to the caller.
    entry.m_pPayload = nullptr;
    entry.m_usPayloadSize = 0;
    return out;
}

int CLogicRingBuffer::DropAll()
{
    int n = 0;
    while (Check()) {
        Read().ReleasePayload();
        ++n;
    }
    return n;
}

void CLogicRingBuffer::Reset()
{
    // Every entry read has handed its payload out: none is left behind.
    DropAll();
    Rewind();
}

void CLogicRingBuffer::Save(IJ6Chunk& chunk)
{
    SaveWith(chunk, {});
}

void CLogicRingBuffer::SaveWith(IJ6Chunk& chunk, const std::vector<const CEvn_Logic*>& queued)
{
    // The count stands first in the chunk, so one virtual pass counts and a second one writes.
    unsigned int count = static_cast<unsigned int>(queued.size());
    StartVirtual();
    while (CheckVirtual()) {
        ReadVirtual();
        ++count;
    }
    chunk.SaveUnsigned32(count);
    StartVirtual();
    while (CheckVirtual()) {
        CEvn_Logic& e = ReadVirtual();
        chunk.SaveUnsigned32(e.m_usPayloadSize);
        e.Save(chunk);
    }
    for (const CEvn_Logic* q : queued) {
        // A shallow copy: the payload stays the queue's.
        CEvn_Logic e(*q);
        chunk.SaveUnsigned32(e.m_usPayloadSize);
        e.Save(chunk);
    }
}

std::vector<CEvn_Logic> CLogicRingBuffer::TakeLogicCommands()
{
    std::vector<CEvn_Logic> commands, input;
    while (Check()) {
        CEvn_Logic e = Read();
        const bool logic = e.m_uiType >= EventType::kLogicCommandFirst && e.m_uiType <= EventType::kLogicCommandLast;
        (logic ? commands : input).push_back(e);
    }
    // The ring was emptied above and no more goes back than came out, so there is room for all the
    // input.
    for (CEvn_Logic& e : input)
        Write(e);
    return commands;
}

void CLogicRingBuffer::Load(IJ6Chunk& chunk)
{
    const unsigned int count = chunk.LoadUnsigned32();
    // Dividing the bytes left, instead of multiplying the count, keeps a huge count from wrapping
    // around. With room for 10 bare records a count of 11 is refused.
    if (count > chunk.BytesLeft() / kStoredRecordSize)
        throw CJ6InvalidMapException();
    CTrace::Print("LogicRingBuffer: Loading %d events!", static_cast<int>(count));
    for (unsigned int i = 0; i < count; ++i) {
        CEvn_Logic e;
        // The size precedes the record in the chunk and is set before Load, which is given nothing
        // but the chunk.
        e.m_usPayloadSize = static_cast<uint16_t>(chunk.LoadUnsigned32(0, 0xFFFF));
        e.Load(chunk);
        if (!Write(e)) {
            CTrace::Print("FATAL ERROR: Can't write to logic ringbuffer during load!");
            CTrace::Print("->          Event#: %d", static_cast<int>(i));
            QWSupportDbgReport(DBG_ERROR, __FILE__, __LINE__,
                               "Internal error (L0)- aborting!\n"
                               "Interner Fehler (L0) aufgetreten! Programm wird abgebrochen!");
        }
    }
}
