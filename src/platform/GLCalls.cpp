/*
 * Holds the constant table of real entry points and the changeable copy that callers use, and
 * searches the extension list through that copy.
 */
#include "platform/GLCalls.h"

#include <cstring>

namespace {

constexpr SGLCalls kReal = {
#define HOMLINGS_GL_REAL(ret, name, params, args) &gl##name,
    HOMLINGS_GL_CALLS(HOMLINGS_GL_REAL)
#undef HOMLINGS_GL_REAL
};

} // namespace

SGLCalls g_GL = kReal;

const SGLCalls& RealGLCalls()
{
    return kReal;
}

bool GLHasExtension(const char* name)
{
    // Asks through the table, so an extension that a wrapper adds is found too.
    const char* list = reinterpret_cast<const char*>(g_GL.GetString(GL_EXTENSIONS));
    if (!list || !name || !*name)
        return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == '\0' || p[n] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}
