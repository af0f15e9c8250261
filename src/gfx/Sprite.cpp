/*
 * Loads a sprite entry from a stream in two stages, the header records and then the texture pages,
 * and frees both. ReadHeader collects the records in temporary vectors, has IndicesValid check
 * them, and lets Pack copy them into one heap block that the member spans point into. Pack also
 * expands the animation times, with PlanExpansion working out the size and ExpandTimes writing the
 * steps. ReadPages then gets each page from g_pDriver and checks the modules' page numbers, which
 * needs the header first. Load ties the stages together and remembers where the pages start, so
 * they can be read in a later call.
 */
#include "gfx/Sprite.h"

#include <cstdio>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "Utils/FillCopies.h"
#include "baselib/FileEx.h"
#include "baselib/PvrHeader.h"
#include "main/ITexture.h"
#include "main/Lib3DGL.h"
#include "platform/DataFolder.h"

namespace {

// Reads the entry's little-endian fields; every read is checked against
// the end of the input, so a cut entry fails instead of reading on.
class CEntryReader {
public:
    explicit CEntryReader(CFileEx& file) : m_cFile(file) {}

    bool Ok() const { return m_bOk; }
    uint16_t U16()
    {
        uint8_t b[2] = {0, 0};
        // A failure sticks: after it nothing more is read and further fields come back as 0.
        // ReadHeader can therefore run through the whole entry and ask Ok() once at the end.
        if (m_bOk && m_cFile.Read(b, 2, 1) != 1)
            m_bOk = false;
        return ByteOrder::GetLE16(b);
    }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    // count records of `size` bytes, or false when they are not all there.
    bool Records(std::vector<uint8_t>& bytes, size_t count, size_t size)
    {
        if (!m_bOk)
            return false;
        const int remaining = m_cFile.Size() - m_cFile.Tell();
        // Compared with the rest of the input before the resize, so a damaged count fails without
        // allocating for it. A count of 0 succeeds with no bytes.
        if (remaining < 0 || count * size > static_cast<size_t>(remaining)) {
            m_bOk = false;
            return false;
        }
        bytes.resize(count * size);
        if (count > 0 && m_cFile.Read(bytes.data(), static_cast<int>(count * size), 1) != 1)
            m_bOk = false;
        return m_bOk;
    }

private:
    CFileEx& m_cFile;
    bool m_bOk = true;
};

int16_t S16At(const uint8_t* p)
{
    return static_cast<int16_t>(ByteOrder::GetLE16(p));
}

} // namespace

Sprite::~Sprite()
{
    ClearRecords();
    // The driver owns the pages, so they are handed back to it rather than deleted; without a
    // driver the pointers are just dropped.
    if (g_pDriver)
        for (ITexture* page : m_vPages)
            g_pDriver->removeTexture(page);
    m_vPages.clear();
}

// The spans point into the block, so they must be emptied along with it. Pages, page count and
// page position are left alone.
void Sprite::ClearRecords()
{
    delete[] m_pRecords;
    m_pRecords = nullptr;
    m_vModules = {};
    m_vFrames = {};
    m_vRects = {};
    m_vFrameModules = {};
    m_vAnimations = {};
    m_vAnimFrames = {};
}

// Gives null for an index out of range, and also for a page that could not be obtained, so callers
// must test the result.
ITexture* Sprite::GetPage(int i) const
{
    return i >= 0 && i < static_cast<int>(m_vPages.size()) ? m_vPages[static_cast<size_t>(i)] : nullptr;
}

int Sprite::Load(CFileEx* stream, int mode)
{
    if (!stream)
        return kNoModules;
    int result = kOk;
    if (IsHeaderLoaded()) {
        if ((mode & 1) && !ArePagesLoaded()) {
            // The stream may have been used for other entries since the header was read, so the
            // stored position is restored first.
            stream->Seek(m_iPageDataPosition, 0);
            result = ReadPages(*stream, mode);
        }
    } else {
        result = ReadHeader(*stream);
        if (result == kOk && (mode & 1))
            result = ReadPages(*stream, mode);
    }
    // Pages fetched before the failure stay in m_vPages until the destructor hands them back.
    if (result != kOk)
        ClearRecords();
    // After a header-only load this is the start of the page data. Being other than 0, it also
    // makes IsHeaderLoaded true.
    m_iPageDataPosition = stream->Tell();
    if (result != kOk)
        return result;
    return m_vModules.empty() ? kNoModules : kOk;
}

// Reads the arrays in the order they lie in the entry: modules, frame modules, frames, rectangles,
// animation frames, animations. The members are filled only by Pack at the end, so a failure
// leaves the sprite without records.
int Sprite::ReadHeader(CFileEx& stream)
{
    ClearRecords();
    SRecords r;
    CEntryReader in(stream);
    std::vector<uint8_t> bytes;
    in.U16();  // version
    const uint16_t modules = in.U16();
    if (in.Records(bytes, modules, SSpriteModule::kBytes)) {
        r.modules.reserve(modules);
        for (size_t i = 0; i < modules; ++i) {
            const uint8_t* p = &bytes[i * SSpriteModule::kBytes];
            r.modules.push_back({ByteOrder::GetLE16(p), ByteOrder::GetLE16(p + 2), ByteOrder::GetLE16(p + 4),
                                 ByteOrder::GetLE16(p + 6), ByteOrder::GetLE16(p + 8), ByteOrder::GetLE16(p + 10)});
        }
    }
    // This count and the two for animations are signed; a negative one is taken as an empty array.
    const int16_t frameModules = in.S16();
    if (frameModules > 0 && in.Records(bytes, static_cast<size_t>(frameModules), SSpriteFrameModule::kBytes)) {
        r.frameModules.reserve(static_cast<size_t>(frameModules));
        for (size_t i = 0; i < static_cast<size_t>(frameModules); ++i) {
            const uint8_t* p = &bytes[i * SSpriteFrameModule::kBytes];
            r.frameModules.push_back({ByteOrder::GetLE16(p), S16At(p + 2), S16At(p + 4), ByteOrder::GetLE16(p + 6)});
        }
    }
    const uint16_t frames = in.U16();
    size_t rects = 0;
    if (in.Records(bytes, frames, SSpriteFrame::kBytes)) {
        r.frames.reserve(frames);
        for (size_t i = 0; i < frames; ++i) {
            const uint8_t* p = &bytes[i * SSpriteFrame::kBytes];
            SSpriteFrame f{ByteOrder::GetLE16(p), ByteOrder::GetLE16(p + 2), S16At(p + 4), S16At(p + 6),
                           S16At(p + 8), S16At(p + 10), ByteOrder::GetLE16(p + 12), 0};
            // The first rectangle index is a u16 like the counts.
            f.firstRect = static_cast<uint16_t>(rects > 0xFFFF ? 0xFFFF : rects);
            // Running total over the frames: rectCounts of 3, 0 and 2 give firstRect 0, 3 and 3,
            // and 5 rectangles to read.
            rects += f.rectCount;
            r.frames.push_back(f);
        }
    }
    if (rects > 0 && in.Records(bytes, rects, SSpriteFrameRect::kBytes)) {
        r.rects.reserve(rects);
        for (size_t i = 0; i < rects; ++i) {
            const uint8_t* p = &bytes[i * SSpriteFrameRect::kBytes];
            r.rects.push_back({{S16At(p), S16At(p + 2), S16At(p + 4), S16At(p + 6)}});
        }
    }
    const int16_t animFrames = in.S16();
    if (animFrames > 0 && in.Records(bytes, static_cast<size_t>(animFrames), SSpriteAnimFrame::kBytes)) {
        r.animFrames.reserve(static_cast<size_t>(animFrames));
        for (size_t i = 0; i < static_cast<size_t>(animFrames); ++i) {
            const uint8_t* p = &bytes[i * SSpriteAnimFrame::kBytes];
            r.animFrames.push_back({ByteOrder::GetLE16(p), ByteOrder::GetLE16(p + 2), S16At(p + 4), S16At(p + 6),
                                    ByteOrder::GetLE16(p + 8)});
        }
    }
    const int16_t animations = in.S16();
    if (animations > 0 && in.Records(bytes, static_cast<size_t>(animations), SSpriteAnimation::kBytes)) {
        r.animations.reserve(static_cast<size_t>(animations));
        for (size_t i = 0; i < static_cast<size_t>(animations); ++i) {
            const uint8_t* p = &bytes[i * SSpriteAnimation::kBytes];
            r.animations.push_back({ByteOrder::GetLE16(p), ByteOrder::GetLE16(p + 2)});
        }
    }
    // More than 0xFFFF rectangles would leave some firstRect values clamped and wrong, so such an
    // entry is refused too.
    if (!in.Ok() || rects > 0xFFFF)
        return kTruncated;
    if (!IndicesValid(r))
        return kBadIndex;
    // PlanExpansion and ExpandTimes index without checks of their own, so this must come after
    // IndicesValid.
    Pack(r);
    return kOk;
}

// A run may end exactly at the end of its array: with 10 records, first 8 and count 2 passes,
// count 3 fails. Page numbers are left to ReadPages, as the page count is not known yet.
bool Sprite::IndicesValid(const SRecords& r)
{
    for (const SSpriteFrameModule& fm : r.frameModules)
        if (fm.module >= r.modules.size())
            return false;
    for (const SSpriteFrame& f : r.frames)
        if (static_cast<size_t>(f.firstModule) + f.moduleCount > r.frameModules.size())
            return false;
    for (const SSpriteAnimFrame& af : r.animFrames)
        if (af.frame >= r.frames.size())
            return false;
    for (const SSpriteAnimation& a : r.animations)
        if (static_cast<size_t>(a.first) + a.steps > r.animFrames.size())
            return false;
    return true;
}

// Works out how many steps all animations take together, without writing any. Frames shared by two
// animations count twice, since each animation gets its own run.
Sprite::SExpansion Sprite::PlanExpansion(const SRecords& r)
{
    SExpansion e;
    bool longer = false;
    for (const SSpriteAnimFrame& af : r.animFrames)
        longer = longer || af.time > 1;
    if (!longer)
        return e;  // no frame lasts more than one step: kept as read, time 0 included
    e.expand = true;
    const size_t frames = r.animFrames.size();
    e.before.resize(frames + 1);
    e.next.resize(frames + 1);
    // Prefix sums make an animation's length one subtraction. Times 2, 0, 3 give before = 0, 2, 2,
    // 5, so an animation over the last two frames lasts 5 - 2 = 3 steps.
    for (size_t i = 0; i < frames; ++i)
        e.before[i + 1] = e.before[i] + r.animFrames[i].time;
    e.next[frames] = static_cast<uint16_t>(frames);
    // Filled from the back; the extra last entry means no further frame. Times 2, 0, 3 give next =
    // 0, 2, 2, 3.
    for (size_t i = frames; i-- > 0;)
        e.next[i] = r.animFrames[i].time ? static_cast<uint16_t>(i) : e.next[i + 1];
    constexpr size_t kCap = static_cast<size_t>(kMaxSteps);
    for (const SSpriteAnimation& a : r.animations) {
        const size_t steps = e.before[a.first + a.steps] - e.before[a.first];
        // Adds at most the room left, so the total never passes kMaxSteps and the indices in
        // ExpandTimes fit 16 bits.
        e.steps += steps < kCap - e.steps ? steps : kCap - e.steps;
        if (e.steps == kCap)
            break;
    }
    return e;
}

// For times 2, 0, 3 in one animation it writes frame 0 twice, skips frame 1, writes frame 2 three
// times, and sets the run to first 0, steps 5. to must have room for e.steps records.
void Sprite::ExpandTimes(const SRecords& r, const SExpansion& e, SSpriteAnimFrame* to,
                         std::span<SSpriteAnimation> runs)
{
    size_t at = 0;
    for (size_t k = 0; k < r.animations.size(); ++k) {
        const SSpriteAnimation& a = r.animations[k];
        const size_t first = at;
        const size_t end = static_cast<size_t>(a.first) + a.steps;
        // Only frames that last a step are visited; past the cap nothing is.
        for (size_t i = e.next[a.first]; i < end && at < e.steps; i = e.next[i + 1]) {
            SSpriteAnimFrame step = r.animFrames[i];
            // The animation that reaches the cap is cut short, and those after it get runs of 0
            // steps.
            const size_t room = e.steps - at;
            const size_t copies = step.time < room ? step.time : room;
            step.time = 1;
            FillCopies(to + at, copies, step);
            at += copies;
        }
        runs[k].first = static_cast<uint16_t>(first);
        runs[k].steps = static_cast<uint16_t>(at - first);
    }
}

namespace {

// Places one array of the block at `at` and moves `at` past it. Every
// record holds 16-bit fields only, so any even offset is aligned.
template <class T>
std::span<T> Place(uint8_t* block, size_t& at, const std::vector<T>& from)
{
    static_assert(alignof(T) <= 2 && sizeof(T) % 2 == 0);
    if (from.empty())
        return {};
    T* to = reinterpret_cast<T*>(block + at);
    std::memcpy(to, from.data(), from.size() * sizeof(T));
    at += from.size() * sizeof(T);
    return {to, from.size()};
}

template <class T>
size_t BytesOf(const std::vector<T>& v)
{
    return v.size() * sizeof(T);
}

} // namespace

void Sprite::Pack(const SRecords& r)
{
    // The expanded steps go straight into the block: they are the largest
    // array a sprite has, and a second copy of it would double the load.
    const SExpansion e = PlanExpansion(r);
    const size_t animFrameBytes = e.expand ? e.steps * sizeof(SSpriteAnimFrame) : BytesOf(r.animFrames);
    const size_t bytes = BytesOf(r.modules) + BytesOf(r.frames) + BytesOf(r.rects) + BytesOf(r.frameModules) +
                         BytesOf(r.animations) + animFrameBytes;
    // Nothing to store: m_pRecords stays null and the spans stay empty, as ClearRecords left them.
    if (bytes == 0)
        return;
    m_pRecords = new uint8_t[bytes];
    size_t at = 0;
    m_vModules = Place(m_pRecords, at, r.modules);
    m_vFrames = Place(m_pRecords, at, r.frames);
    m_vRects = Place(m_pRecords, at, r.rects);
    m_vFrameModules = Place(m_pRecords, at, r.frameModules);
    // Must be placed before ExpandTimes runs, which overwrites first and steps in this copy; the
    // source runs in r stay intact for it to read.
    m_vAnimations = Place(m_pRecords, at, r.animations);
    if (!e.expand) {
        m_vAnimFrames = Place(m_pRecords, at, r.animFrames);
    } else if (e.steps > 0) {
        auto* to = reinterpret_cast<SSpriteAnimFrame*>(m_pRecords + at);
        ExpandTimes(r, e, to, m_vAnimations);
        m_vAnimFrames = {to, e.steps};
    } else {
        // Frames with long times exist, but no animation shows a step. Nothing is written through
        // the null pointer; the call only resets each run to first 0, steps 0.
        ExpandTimes(r, e, nullptr, m_vAnimations);
    }
}

int Sprite::ReadPages(CFileEx& stream, int mode)
{
    CEntryReader in(stream);
    const int16_t pages = in.S16();
    // Set before the checks, so ArePagesLoaded is true even after a failure.
    m_iPageCount = 0;
    if (!in.Ok())
        return kTruncated;
    // Every page is a texture file, its tag and header at least: a count the
    // rest of the input cannot hold is damage, not that many textures.
    const int remaining = stream.Size() - stream.Tell();
    if (pages > 0 && (remaining < 0 || pages > remaining / PvrFormat::kDataOffset))
        return kTruncated;
    const int commit = (mode & 2) ? 1 : 0;
    for (int i = 0; i < pages; ++i) {
        const int position = stream.Tell();
        char name[32];
        // The stream position and index make the name differ from page to page: page 0 at 0x1a2b0
        // is "1a2b0_0.pvr".
        std::snprintf(name, sizeof name, "%x_%i.pvr", static_cast<unsigned int>(position), i);
        ITexture* page = g_pDriver ? g_pDriver->getTexture(&stream, GetFileNameWrite(name), commit) : nullptr;
        // A null page is stored as well, so that index i in m_vPages stays page i of the entry.
        m_vPages.push_back(page);
    }
    m_iPageCount = pages > 0 ? pages : 0;
    // Only picture modules are painted; a sprite without pages paints nothing.
    for (const SSpriteModule& m : m_vModules)
        if (m.kind == 0 && m_iPageCount > 0 && m.page >= m_vPages.size())
            return kBadIndex;
    return kOk;
}

int Sprite::GetMemoryUsed() const
{
    int total = 0;
    for (ITexture* page : m_vPages) {
        if (!page)
            continue;
        const dimension2d<int> d = page->getSize();
        // A 256x256 page gives 65536 / 1024 / 2 = 32. The divisions round down, so a page under
        // 2048 texels counts as 0.
        total += (d.width * d.height / 1024) / 2;
    }
    return total;
}
