/*
 * Puts wrappers into g_GL for as long as a recorder lives; each notes its call in the recorder and
 * then uses RealGLCalls(), since going through g_GL would lead back into the wrapper. The table
 * holds plain function pointers, so the wrappers reach the recorder through the static s_pActive,
 * which must be set whenever they can be called.
 */
#include "platform/GLCallRecorder.h"

#include <string>

namespace platform {

CGLCallRecorder* CGLCallRecorder::s_pActive = nullptr;

namespace {

// Counts and forwards; the calls whose arguments are kept have their own
// wrappers below.
#define HOMLINGS_GL_COUNT(ret, name, params, args)              \
    ret GL_APIENTRY Counted##name params                        \
    {                                                           \
        CGLCallRecorder::Active()->Note(CGLCallRecorder::k##name); \
        return RealGLCalls().name args;                         \
    }
// Makes a counting wrapper for the whole list, including the five calls that get their own below.
HOMLINGS_GL_CALLS(HOMLINGS_GL_COUNT)
#undef HOMLINGS_GL_COUNT

void GL_APIENTRY RecordDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    CGLCallRecorder* r = CGLCallRecorder::Active();
    r->Note(CGLCallRecorder::kDrawElements);
    r->NoteDrawElements(count);
    RealGLCalls().DrawElements(mode, count, type, indices);
}

void GL_APIENTRY RecordDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    CGLCallRecorder* r = CGLCallRecorder::Active();
    r->Note(CGLCallRecorder::kDrawArrays);
    r->NoteDrawArrays({mode, first, count});
    RealGLCalls().DrawArrays(mode, first, count);
}

void GL_APIENTRY RecordTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                                  GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    CGLCallRecorder* r = CGLCallRecorder::Active();
    r->Note(CGLCallRecorder::kTexImage2D);
    // The last field, imageSize, is 0 because it applies to compressed uploads only.
    r->NoteTexImage({level, static_cast<GLenum>(internalformat), width, height, format, type, 0});
    RealGLCalls().TexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void GL_APIENTRY RecordCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                            GLsizei height, GLint border, GLsizei imageSize, const GLvoid* data)
{
    CGLCallRecorder* r = CGLCallRecorder::Active();
    r->Note(CGLCallRecorder::kCompressedTexImage2D);
    r->NoteCompressed({level, internalformat, width, height, 0, 0, imageSize});
    if (!r->PretendsPvrtc())
        RealGLCalls().CompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

const GLubyte* GL_APIENTRY RecordGetString(GLenum name)
{
    CGLCallRecorder* r = CGLCallRecorder::Active();
    r->Note(CGLCallRecorder::kGetString);
    const GLubyte* real = RealGLCalls().GetString(name);
    if (name != GL_EXTENSIONS || !r->PretendsPvrtc())
        return real;
    // Static, because the caller keeps a bare pointer after the return. A later query rebuilds the
    // text and may invalidate the earlier pointer.
    static std::string s_extended;
    s_extended = real ? reinterpret_cast<const char*>(real) : "";
    s_extended += " GL_IMG_texture_compression_pvrtc";
    return reinterpret_cast<const GLubyte*>(s_extended.c_str());
}

} // namespace

// The initialiser list copies g_GL before the body changes it, so m_sSaved holds the table as it
// was.
CGLCallRecorder::CGLCallRecorder(bool pretendPvrtc) : m_sSaved(g_GL), m_bPretendPvrtc(pretendPvrtc)
{
    s_pActive = this;
#define HOMLINGS_GL_INSTALL(ret, name, params, args) g_GL.name = &Counted##name;
    HOMLINGS_GL_CALLS(HOMLINGS_GL_INSTALL)
#undef HOMLINGS_GL_INSTALL
    g_GL.DrawElements = &RecordDrawElements;
    // These assignments have to follow the macro, which has just filled the same entries with
    // plain counters.
    g_GL.DrawArrays = &RecordDrawArrays;
    g_GL.TexImage2D = &RecordTexImage2D;
    g_GL.CompressedTexImage2D = &RecordCompressedTexImage2D;
    g_GL.GetString = &RecordGetString;
}

CGLCallRecorder::~CGLCallRecorder()
{
    // Puts back the complete saved table, so a change made to g_GL in the meantime is lost too.
    g_GL = m_sSaved;
    s_pActive = nullptr;
}

// The wrappers stay installed and counting goes on from 0.
void CGLCallRecorder::Reset()
{
    for (int& c : m_aiCounts)
        c = 0;
    m_viDrawElements.clear();
    m_vDrawArrays.clear();
    m_vTexImages.clear();
    m_vCompressed.clear();
}

int CGLCallRecorder::TotalCalls() const
{
    int total = 0;
    for (int c : m_aiCounts)
        total += c;
    return total;
}

} // namespace platform
