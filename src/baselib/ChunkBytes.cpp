#include "baselib/ChunkBytes.h"

#include "Utils/ByteOrder.h"
#include "baselib/QWException.h"

namespace {

// A saving stream straight into the caller's vector: the same bytes as the
// system's stream writes to its file, without its save buffer of a mebibyte
// per stream (in the sanitizer builds a fresh mapping for every chunk that a
// fixture or fuzz target saves). Like that stream it refuses to load or to
// move.
class CBytesStream final : public IJ6Chunk {
public:
    explicit CBytesStream(std::vector<uint8_t>& out) : m_rOut(out), m_uStart(out.size()) {}

    void Load(void*, unsigned int n) override
    {
        if (n)
            Refuse("bytes read past the end of the chunk");
    }
    unsigned int LoadUnsigned32() override { Refuse("value read past the end of the chunk"); }
    unsigned int LoadUnsigned32(unsigned int, unsigned int) override { return LoadUnsigned32(); }
    void LoadSignature(unsigned int) override { LoadUnsigned32(); }
    void Save(const void* src, unsigned int n) override
    {
        if (n == 0)
            return;
        if (!src)
            Refuse("save on a stream not open for saving");
        const uint8_t* p = static_cast<const uint8_t*>(src);
        m_rOut.insert(m_rOut.end(), p, p + n);
    }
    void SaveSignature(unsigned int v) override { SaveUnsigned32(v); }
    int Tell() override { return static_cast<int>(m_rOut.size() - m_uStart); }
    void Seek(int) override { Refuse("seek on a saving stream"); }
    unsigned int BytesLeft() const override { return 0; }

protected:
    void SaveWord(unsigned int v) override
    {
        uint8_t b[4];
        ByteOrder::PutLE32(b, v);
        m_rOut.insert(m_rOut.end(), b, b + 4);
    }

private:
    [[noreturn]] static void Refuse(const char* why) { throw CJ6InvalidMapException(why); }

    std::vector<uint8_t>& m_rOut;
    size_t m_uStart;
};

} // namespace

void AppendSavedBytes(std::vector<uint8_t>& out, const std::function<void(IJ6Chunk&)>& save)
{
    CBytesStream stream(out);
    save(stream);
}

std::vector<uint8_t> SavedBytes(const std::function<void(IJ6Chunk&)>& save)
{
    std::vector<uint8_t> out;
    AppendSavedBytes(out, save);
    return out;
}
