/*
 * Passes stream calls either to the raw file or, when buffered, to a memory copy that Open fills.
 * A buffered Open closes the file once it is loaded or found creatable, so later reads and writes
 * touch only the copy. Close or FlushBuffer then replaces the file under the stored name if the
 * flags allow writing.
 */
#include "baselib/FileStream.h"

#include "baselib/ReplaceFile.h"

#include <cstring>

// The result of Close is lost here; a caller that needs to know whether the write-back worked must
// call Close itself.
CFileStream::~CFileStream()
{
    Close();
}

bool CFileStream::Open(const char* name, int flags)
{
    // A stream still open is finished first, including its write-back, which needs the old name
    // and flags.
    Close();
    // A cut name would make the write-back land on another file.
    if (!name || std::strlen(name) > static_cast<size_t>(kMaxName))
        return false;
    m_iFlags = flags;
    std::strcpy(m_sName, name);
    if (!m_bBuffered) {
        if (!m_cFile.Open(name, flags))
            return false;
        m_bOpen = true;
        return true;
    }
    m_pMemory = new CMemoryStream(0);
    if (flags & kWrite) {
        // The file is emptied only when the copy is written back; here we
        // only make sure that it can be created.
        if (!m_cFile.Open(name, kAppend)) {
            delete m_pMemory;
            m_pMemory = nullptr;
            return false;
        }
        m_cFile.Close();
        m_bOpen = true;
        return true;
    }
    if (!m_cFile.Open(name, flags & kAppend ? kRead : flags)) {
        delete m_pMemory;
        m_pMemory = nullptr;
        return false;
    }
    int size = m_cFile.GetLength();
    if (size > 0) {
        m_pMemory->SetLength(size);
        char chunk[65536];
        int done = 0;
        while (done < size) {
            // A file of 150000 bytes is read in pieces of 65536, 65536 and 18928.
            unsigned int want = static_cast<unsigned int>(size - done) < sizeof chunk ? size - done : sizeof chunk;
            unsigned int got = m_cFile.Read(chunk, want);
            // Ends the loop when the file delivers less than its reported length; otherwise done
            // would stop growing.
            if (got == 0)
                break;
            m_pMemory->Write(chunk, static_cast<int>(got));
            done += static_cast<int>(got);
        }
    }
    // Loading leaves the position behind the data, so it is set explicitly: the end for append,
    // else the start.
    m_pMemory->SetPosition(flags & kAppend ? m_pMemory->GetLength() : 0);
    m_cFile.Close();
    m_bOpen = true;
    return true;
}

int CFileStream::GetLength()
{
    if (m_bBuffered)
        return m_pMemory ? m_pMemory->GetLength() : 0;
    return m_cFile.GetLength();
}

int CFileStream::GetPosition()
{
    if (m_bBuffered)
        return m_pMemory ? m_pMemory->GetPosition() : 0;
    return m_cFile.GetPosition();
}

int CFileStream::SetPosition(int pos)
{
    if (m_bBuffered)
        return m_pMemory ? m_pMemory->SetPosition(pos) : 0;
    return m_cFile.Seek(pos, 0);
}

int CFileStream::Skip(int delta)
{
    if (m_bBuffered)
        return m_pMemory ? m_pMemory->Skip(delta) : 0;
    return m_cFile.Seek(delta, 1);
}

int CFileStream::Read(void* dst, int n)
{
    if (n <= 0)
        return 0;
    if (m_bBuffered)
        return m_pMemory ? m_pMemory->Read(dst, n) : 0;
    return static_cast<int>(m_cFile.Read(dst, static_cast<unsigned int>(n)));
}

int CFileStream::Write(const void* src, int n)
{
    // Tested before the cast below, which would turn -1 into a huge unsigned count.
    if (n <= 0)
        return 0;
    if (m_bBuffered)
        return m_pMemory ? m_pMemory->Write(src, n) : 0;
    return static_cast<int>(m_cFile.Write(src, static_cast<unsigned int>(n)));
}

void CFileStream::RequestMemory(int n)
{
    if (m_pMemory && m_pMemory->GetCapacity() < n)
        m_pMemory->SetLength(n);
}

bool CFileStream::WriteBack()
{
    if (!m_pMemory)
        return false;
    return ReplaceFileContents(m_sName, m_pMemory->GetBuffer(), static_cast<size_t>(m_pMemory->GetLength()));
}

// A buffered stream keeps its copy and stays open, so Close writes it back again.
bool CFileStream::FlushBuffer()
{
    if (!m_bBuffered || !m_bOpen)
        return m_bOpen;
    m_cFile.Close();
    return WritesBack() ? WriteBack() : true;
}

bool CFileStream::Close()
{
    bool wasOpen = m_bOpen;
    m_bOpen = false;
    bool ok = true;
    if (m_cFile.IsOpen())
        ok = m_cFile.Close() == 0;
    // WriteBack stands first so that it runs even if closing the file failed. A second Close finds
    // wasOpen false and writes nothing.
    if (wasOpen && m_bBuffered && WritesBack())
        ok = WriteBack() && ok;
    // The copy goes even after a failed write-back; FlushBuffer reports a failure while the copy
    // still exists.
    delete m_pMemory;
    m_pMemory = nullptr;
    return ok;
}
