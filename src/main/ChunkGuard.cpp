/*
 * Runs a piece of work and turns four kinds of exception into a trace line and false. Changes the
 * work made before it threw are not undone, so callers must treat the target as partly filled.
 */
#include "main/ChunkGuard.h"

#include <new>
#include <typeinfo>

#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"

bool RunChunkGuarded(const char* what, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (CJ6InvalidMapException& e) {
        char reason[256];
        // Without a message text, the trace still names the work.
        if (e.GetErrorMessage(reason, sizeof reason))
            CTrace::Print("%s: refused: %s", what, reason);
        else
            CTrace::Print("%s: refused", what);
    } catch (const CPersistence::Error& e) {
        CTrace::Print("%s: refused: %s", what, e.What());
    } catch (const std::bad_cast&) {
        CTrace::Print("%s: refused: an object of another class", what);
    } catch (const std::bad_alloc&) {
        CTrace::Print("%s: refused: no memory for what the data asks", what);
    }
    return false;
}
