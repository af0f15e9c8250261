// CPersistence::New over arbitrary streams with the registry filled (two
// stand-in classes installed, the rest placeholders): only an object,
// CPersistence::BadClassID or CJ6InvalidMapException may come out.
#include <cstdint>

#include "baselib/ClassRegistry.h"
#include "baselib/J6MemChunk.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"

namespace {

// Feeds one byte stream to CPersistence::New up to eight times, deleting each object at once and
// stopping at the first exception. Two small classes give the registry something to build: this
// one reads a signature, a count and that many words, the other may load one of these as its child
// through NewAs.
class CEventStandIn : public CPersistence {
public:
    static uint32_t m_iClassID;
    explicit CEventStandIn(IJ6Chunk& c)
    {
        c.LoadSignature(1);
        // The range 0 to 16 keeps the loop below short whatever the input says.
        m_uCount = c.LoadUnsigned32(0, 16);
        for (uint32_t i = 0; i < m_uCount; ++i)
            c.LoadUnsigned32();
    }
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& c) override { CPersistence::Store(c); }
    uint32_t m_uCount;
};
uint32_t CEventStandIn::m_iClassID = 0xFFFFFFFFu;

// A container class whose loading constructor loads its members through New.
class CTaskStandIn : public CPersistence {
public:
    static uint32_t m_iClassID;
    // The child must start null, since a flag of 0 leaves it untouched and the destructor deletes
    // it.
    explicit CTaskStandIn(IJ6Chunk& c) : m_pChild(nullptr)
    {
        c.LoadSignature(2);
        if (c.LoadUnsigned32(0, 1))
            m_pChild = CPersistence::NewAs<CEventStandIn>(c);
    }
    ~CTaskStandIn() override { delete m_pChild; }
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& c) override { CPersistence::Store(c); }
    CEventStandIn* m_pChild;
};
uint32_t CTaskStandIn::m_iClassID = 0xFFFFFFFFu;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser runs once per process, and both classes are installed before
    // RegisterClasses is called.
    static bool registered = [] {
        InstallPersistentClass("CEntityEvent", &PersistentFactory<CEventStandIn>, &CEventStandIn::m_iClassID);
        InstallPersistentClass("CEntityTask", &PersistentFactory<CTaskStandIn>, &CTaskStandIn::m_iClassID);
        RegisterClasses();
        return true;
    }();
    (void)registered;
    CJ6MemChunk c;
    c.InitLoadData(data, static_cast<unsigned int>(size));
    // Bytes left after one object are read as the next, so a task holding an event and then a
    // second event take two rounds.
    for (int i = 0; i < 8; ++i) {
        try {
            delete CPersistence::New(c);
        } catch (const CPersistence::BadClassID&) {
            break;
        } catch (const CJ6InvalidMapException&) {
            break;
        }
    }
    return 0;
}
