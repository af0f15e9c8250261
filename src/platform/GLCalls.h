/*
 * Turns one list macro into a struct of function pointers and declares the global table g_GL
 * beside read access to the real entry points. An entry of the list gives the return type, the
 * name without its gl prefix, the parameters and the arguments, and whoever expands the list
 * supplies a macro that picks the parts it needs. The struct, the table of real functions and the
 * recorder's enum and wrappers all grow from this list, so a call added here turns up in each of
 * them. A direct call to a gl function bypasses the table and whatever wraps it.
 */
#pragma once
// Every OpenGL ES call of the 2D driver, the textures and the movie renderer
// goes through this table, so that a check can wrap an entry (to count
// draws or pretend an extension) while Mesa still does the drawing. The
// table starts out pointing at the real entry points.
#include <GLES/gl.h>

// X(return type, name, parameter list, argument list): glName.
#define HOMLINGS_GL_CALLS(X)                                                                                 \
    X(void, ActiveTexture, (GLenum texture), (texture))                                                      \
    X(void, AlphaFunc, (GLenum func, GLclampf ref), (func, ref))                                             \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                 \
    X(void, Clear, (GLbitfield mask), (mask))                                                                \
    X(void, ClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))                     \
    X(void, ClearDepthf, (GLclampf depth), (depth))                                                          \
    X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                             \
    X(void, Color4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))                            \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                   \
    X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* p), (size, type, stride, p)) \
    X(void, CompressedTexImage2D,                                                                           \
      (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border,      \
       GLsizei imageSize, const GLvoid* data),                                                              \
      (target, level, internalformat, width, height, border, imageSize, data))                              \
    X(void, CopyTexImage2D,                                                                                 \
      (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height,  \
       GLint border),                                                                                       \
      (target, level, internalformat, x, y, width, height, border))                                         \
    X(void, CopyTexSubImage2D,                                                                              \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,           \
       GLsizei height),                                                                                     \
      (target, level, xoffset, yoffset, x, y, width, height))                                               \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                             \
    X(void, DepthFunc, (GLenum func), (func))                                                                \
    X(void, DepthMask, (GLboolean flag), (flag))                                                             \
    X(void, Disable, (GLenum cap), (cap))                                                                    \
    X(void, DisableClientState, (GLenum array), (array))                                                     \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                    \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices),                  \
      (mode, count, type, indices))                                                                         \
    X(void, Enable, (GLenum cap), (cap))                                                                     \
    X(void, EnableClientState, (GLenum array), (array))                                                      \
    X(void, Finish, (), ())                                                                                  \
    X(void, GenTextures, (GLsizei n, GLuint* textures), (n, textures))                                      \
    X(GLenum, GetError, (), ())                                                                              \
    X(void, GetIntegerv, (GLenum pname, GLint* params), (pname, params))                                    \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                      \
    X(void, Hint, (GLenum target, GLenum mode), (target, mode))                                             \
    X(GLboolean, IsEnabled, (GLenum cap), (cap))                                                             \
    X(void, GetTexEnviv, (GLenum env, GLenum pname, GLint* params), (env, pname, params))                  \
    X(void, LineWidth, (GLfloat width), (width))                                                             \
    X(void, LoadIdentity, (), ())                                                                            \
    X(void, LoadMatrixf, (const GLfloat* m), (m))                                                            \
    X(void, MatrixMode, (GLenum mode), (mode))                                                               \
    X(void, MultMatrixf, (const GLfloat* m), (m))                                                            \
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                       \
    X(void, PointSize, (GLfloat size), (size))                                                               \
    X(void, PopMatrix, (), ())                                                                               \
    X(void, PushMatrix, (), ())                                                                              \
    X(void, ReadPixels,                                                                                     \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels),        \
      (x, y, width, height, format, type, pixels))                                                          \
    X(void, Rotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))                    \
    X(void, Scalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                            \
    X(void, ShadeModel, (GLenum mode), (mode))                                                               \
    X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* p),                     \
      (size, type, stride, p))                                                                              \
    X(void, TexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                 \
    X(void, TexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))                   \
    X(void, TexImage2D,                                                                                     \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,       \
       GLenum format, GLenum type, const GLvoid* pixels),                                                   \
      (target, level, internalformat, width, height, border, format, type, pixels))                        \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))             \
    X(void, TexSubImage2D,                                                                                  \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,             \
       GLenum format, GLenum type, const GLvoid* pixels),                                                   \
      (target, level, xoffset, yoffset, width, height, format, type, pixels))                              \
    X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* p), (size, type, stride, p)) \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

// One function pointer per entry, in the order of the list. The order matters because the table of
// real entry points is filled by position: ActiveTexture, the first field, gets &glActiveTexture
// and AlphaFunc, the second, gets &glAlphaFunc. Both sides expand the same list and so stay in
// step, while a field added by hand between them would shift the rest. The struct holds plain
// pointers only, so one assignment saves or restores the complete table, as the call recorder does
// when it is created and destroyed.
struct SGLCalls {
// Leaves args unused, as a pointer needs only the signature: Clear becomes a field of type void
// (GL_APIENTRY*)(GLbitfield). The parentheses around the parameters come from the list entry
// itself. GL_APIENTRY is part of the type on platforms with a special calling convention, so a
// wrapper stored in the table has to be declared with it and with the same parameters and return
// type.
#define HOMLINGS_GL_FIELD(ret, name, params, args) ret(GL_APIENTRY* name) params;
    // The list puts nothing between its entries, so the macro brings its own ending: a semicolon
    // here, a comma in the recorder's enum and in the table of real functions. An entry without
    // parameters, such as Finish, still passes (), which gives an empty parameter list here and an
    // empty argument list when a wrapper forwards the call.
    HOMLINGS_GL_CALLS(HOMLINGS_GL_FIELD)
#undef HOMLINGS_GL_FIELD
};

// The table in use; main thread only, like GL itself.
extern SGLCalls g_GL;
// The real entry points, for wrappers to forward to.
const SGLCalls& RealGLCalls();

// PVRTC texture formats of the extension GL_IMG_texture_compression_pvrtc.
constexpr GLenum kGL_COMPRESSED_RGB_PVRTC_4BPPV1 = 0x8C00;
// Half the data of the 4-bit format: a 64 x 64 image takes 64 * 64 * 2 / 8 = 1024 bytes instead of
// 2048, and the imageSize given to CompressedTexImage2D has to agree with the format.
constexpr GLenum kGL_COMPRESSED_RGB_PVRTC_2BPPV1 = 0x8C01;
// Within these four values bit 1 stands for alpha and bit 0 for 2 bits per pixel, so 0x8C02 is the
// 4-bit format with alpha.
constexpr GLenum kGL_COMPRESSED_RGBA_PVRTC_4BPPV1 = 0x8C02;
// The real GL accepts these formats only where it lists the extension, so ask GLHasExtension
// before an upload. Under a recorder that pretends the extension the answer is yes, and the upload
// ends in the recorder.
constexpr GLenum kGL_COMPRESSED_RGBA_PVRTC_2BPPV1 = 0x8C03;
// GL_BGRA of GL_EXT_texture_format_BGRA8888.
constexpr GLenum kGL_BGRA = 0x80E1;

// Whether the current context names the extension (through the table).
bool GLHasExtension(const char* name);
