/*
 * Refuses loading and seeking alike: saved bytes are mixed into the hash and not kept, so there is
 * nothing to go back to.
 */
#include "baselib/StateHash.h"

#include "baselib/QWException.h"

void CStateHashChunk::Load(void*, unsigned int) { throw CJ6InvalidMapException(); }
unsigned int CStateHashChunk::LoadUnsigned32() { throw CJ6InvalidMapException(); }
unsigned int CStateHashChunk::LoadUnsigned32(unsigned int, unsigned int) { throw CJ6InvalidMapException(); }
void CStateHashChunk::LoadSignature(unsigned int) { throw CJ6InvalidMapException(); }
void CStateHashChunk::Seek(int) { throw CJ6InvalidMapException(); }
