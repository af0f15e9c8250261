#pragma once
// A logic command record. The payload is a byte array allocated with array
// new by the sender; every copy of the record copies the pointer only, so all
// copies share one payload. Records never free it: the command's executor
// does, or the queue when it drops a command it holds.
#include <cstdint>

#include "baselib/Evn_Event.h"

class CEvn_Logic : public CEvn_Event {
public:
    CEvn_Logic(uint32_t type = 0, uint32_t wparam = 0, uint32_t lparam = 0, uint8_t player = 0,
               uint8_t* payload = nullptr, uint16_t payloadSize = 0);
    CEvn_Logic(const CEvn_Logic& other) = default;
    ~CEvn_Logic() override;

    // Stored form: tick, player, lparam, type, wparam, then the payload bytes
    // when the payload size is not 0.
    void Save(IJ6Chunk& chunk) override;
    // Reads the stored form. When the payload size set before the call is not
    // 0, a new array of that size becomes the payload (the former pointer is
    // not freed: the record never owned it). Raises CJ6InvalidMapException
    // when the data ends early; nothing allocated here leaks then.
    void Load(IJ6Chunk& chunk) override;

    using CEvn_Event::operator=;
    // Copies every field, the payload pointer included.
    virtual CEvn_Logic& operator=(const CEvn_Logic& other);

    // Frees the payload with array delete and clears pointer and size: for
    // the code that drops a command nobody will execute.
    void ReleasePayload();

    uint8_t* m_pPayload;
    uint16_t m_usPayloadSize;
    uint8_t m_ucPlayer;  // 1 to 8; 0 marks the absence of a command
    uint8_t m_ucFlag;

    static constexpr unsigned int kStoredSize = 17;  // without payload
};
