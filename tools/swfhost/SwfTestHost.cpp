/*
 * Serves the runtime's file, log, fscommand and texture callbacks from memory and notes what they
 * were asked. The callbacks carry no host pointer, so the static hooks reach the host through
 * s_pCurrent. The constructor saves the four registered callbacks and the current host before it
 * installs its own, and the destructor puts them back. Hosts may therefore be nested, but must be
 * destroyed newest first.
 */
#include "SwfTestHost.h"

#include <cstdio>
#include <cstring>

#include "swf/runtime_hooks.h"
#include "swf/swfrt_log.h"
#include "swf/tag_loaders.h"
#include "swf/vx_file.h"

namespace {

// A read-only stream over a copy of the bytes; the copy goes with the stream.
struct MemFile {
    std::vector<uint8_t> bytes;
    int pos = 0;

    // The stream callbacks receive the file as void*, some of them const; this is the one place
    // that casts it back.
    static MemFile* Of(const void* h) { return static_cast<MemFile*>(const_cast<void*>(h)); }
    static int Read(void* dst, int n, void* h)
    {
        MemFile* f = Of(h);
        const int left = static_cast<int>(f->bytes.size()) - f->pos;
        // A read near the end is shortened: with 10 bytes and pos 8, asking for 4 gives 2, and the
        // next read gives 0.
        if (n > left)
            n = left;
        if (n <= 0)
            return 0;
        std::memcpy(dst, f->bytes.data() + f->pos, static_cast<size_t>(n));
        f->pos += n;
        return n;
    }
    static int Write(const void*, int, void*) { return 0; }
    // Like a file: a seek past the end fails and leaves the position.
    static int Seek(int p, void* h)
    {
        MemFile* f = Of(h);
        // A position equal to the size is allowed; it is where SeekToEnd goes.
        if (p < 0 || p > static_cast<int>(f->bytes.size()))
            return swfrt::vx_file::SEEK_ERROR;
        f->pos = p;
        return 0;
    }
    static int SeekToEnd(void* h)
    {
        Of(h)->pos = static_cast<int>(Of(h)->bytes.size());
        return 0;
    }
    static int Tell(const void* h) { return Of(h)->pos; }
    // True as soon as the last byte has been read, unlike feof, which needs a read to fail first.
    static bool Eof(void* h) { return Of(h)->pos >= static_cast<int>(Of(h)->bytes.size()); }
    static int Close(void* h)
    {
        delete Of(h);
        return 0;
    }
};

} // namespace

CSwfTestHost* CSwfTestHost::s_pCurrent = nullptr;

CSwfTestHost::CSwfTestHost(OpenerMode mode) : m_pPrevious(s_pCurrent), m_eMode(mode)
{
    // Saved before any registering, or the getters would return this host's own hooks.
    m_pSavedLog = reinterpret_cast<void*>(swfrt::get_log_callback());
    m_pSavedOpener = reinterpret_cast<void*>(swfrt::get_file_opener_callback());
    m_pSavedFsCommand = reinterpret_cast<void*>(swfrt::get_fscommand_callback());
    m_pSavedTexture = reinterpret_cast<void*>(swfrt::get_texture_loader_callback());
    s_pCurrent = this;
    swfrt::register_log_callback(LogHook);
    swfrt::register_file_opener_callback(mode == OpenerMode::None ? nullptr : OpenerHook);
    swfrt::register_fscommand_callback(FsCommandHook);
    swfrt::register_texture_loader_callback(TextureHook);
}

CSwfTestHost::~CSwfTestHost()
{
    swfrt::register_log_callback(reinterpret_cast<swfrt::log_callback>(m_pSavedLog));
    swfrt::register_file_opener_callback(reinterpret_cast<swfrt::file_opener_callback>(m_pSavedOpener));
    swfrt::register_fscommand_callback(reinterpret_cast<swfrt::fscommand_callback>(m_pSavedFsCommand));
    swfrt::register_texture_loader_callback(reinterpret_cast<swfrt::texture_loader_callback>(m_pSavedTexture));
    s_pCurrent = m_pPrevious;
}

void CSwfTestHost::AddFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    m_mFiles[name] = bytes;
}

swfrt::vx_file* CSwfTestHost::Open(const char* name)
{
    ++m_iTotalOpens;
    // Counted before the mode is looked at, so failed opens count too. The name becomes a map key
    // and must not be null.
    ++m_mOpens[name];
    if (m_eMode == OpenerMode::NullStream)
        return nullptr;
    auto it = m_mFiles.find(name);
    if (m_eMode == OpenerMode::ErrorStream || it == m_mFiles.end()) {
        // A failed open is a stream object without callbacks that carries an error code, so the
        // caller must check the error and not just for null.
        swfrt::vx_file* failed = new (swf::MEMHINT_DEFAULT)
            swfrt::vx_file(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        failed->set_error(swfrt::vx_file::OPEN_ERROR);
        return failed;
    }
    MemFile* file = new MemFile();
    // Each stream gets its own bytes and position, so one name can be open twice, and a later
    // AddFile does not change open streams.
    file->bytes = it->second;
    return new (swf::MEMHINT_DEFAULT) swfrt::vx_file(file, MemFile::Read, MemFile::Write, MemFile::Seek,
                                                     MemFile::SeekToEnd, MemFile::Tell, MemFile::Eof, MemFile::Close);
}

int CSwfTestHost::OpenCount(const std::string& name) const
{
    auto it = m_mOpens.find(name);
    return it == m_mOpens.end() ? 0 : it->second;
}

bool CSwfTestHost::LogContains(const std::string& part) const
{
    return LogCount(part) > 0;
}

// Counts lines, not occurrences: a line holding the part twice adds one. Lines that came while
// m_bKeepLog was off are not seen.
int CSwfTestHost::LogCount(const std::string& part) const
{
    int count = 0;
    for (const LogLine& line : m_vLog)
        if (line.text.find(part) != std::string::npos)
            ++count;
    return count;
}

swfrt::vx_file* CSwfTestHost::OpenerHook(const char* name)
{
    return s_pCurrent ? s_pCurrent->Open(name) : nullptr;
}

void CSwfTestHost::FsCommandHook(swfrt::character* movie, const char* command, const char* arguments)
{
    // Null texts become empty ones, since a std::string cannot be built from null.
    if (s_pCurrent)
        s_pCurrent->m_vFsCommands.push_back({command ? command : "", arguments ? arguments : "", movie});
}

swfrt::video_texture* CSwfTestHost::TextureHook(const char* name, int width, int height)
{
    if (!s_pCurrent)
        return nullptr;
    // Noted before the switch is checked, so refused requests are listed too.
    s_pCurrent->m_vTextures.push_back({name ? name : "", width, height});
    if (!s_pCurrent->m_bGiveTextures)
        return nullptr;
    // Numbers rise from 1000 with each texture given. All answers share m_sTexture, so the next
    // one overwrites the values behind a pointer returned earlier.
    s_pCurrent->m_sTexture.m_texture_name = s_pCurrent->m_iNextTexture++;
    s_pCurrent->m_sTexture.m_width = width;
    s_pCurrent->m_sTexture.m_height = height;
    return &s_pCurrent->m_sTexture;
}

void CSwfTestHost::LogHook(bool is_error, const char* text)
{
    if (!s_pCurrent)
        return;
    // Keeping and echoing are independent: a line can be printed without being stored.
    if (s_pCurrent->m_bKeepLog)
        s_pCurrent->m_vLog.push_back({is_error, text ? text : ""});
    if (s_pCurrent->m_bEcho)
        std::fputs(text, is_error ? stderr : stdout);
}
