#include "ai/GenericBuildingIterator.h"

#include "ai/IAIEnvironment.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"

namespace {

constexpr uint32_t kLastEntityId = 0xFFFE;

bool Dying(int id)
{
    return (IAIEnvironment::EntityFlags(id) & IAIEnvironment::kFlagDying) != 0;
}

} // namespace

int CGenericBuildingIterator::Init(int playerMask, int firstType, int lastType)
{
    m_iPlayerMask = playerMask;
    m_iFirstPlayer = m_iLastPlayer = 0;
    for (int p = 1; p <= 8; ++p)
        if (playerMask & (1 << (p - 1))) {
            if (m_iFirstPlayer == 0)
                m_iFirstPlayer = p;
            m_iLastPlayer = p;
        }
    m_iCurrentPlayer = m_iCurrentPlayerBit = 0;
    m_iCurrentType = m_iCurrentId = 0;
    if (m_iFirstPlayer == 0) {
        m_iFirstType = m_iLastType = 0;
        return 0;
    }
    m_iFirstType = firstType;
    m_iLastType = lastType == 0 ? firstType : lastType;
    return 1;
}

int CGenericBuildingIterator::FirstBuilding()
{
    if (m_iFirstPlayer == 0)
        return m_iCurrentId = 0;
    m_iCurrentPlayer = m_iFirstPlayer;
    m_iCurrentPlayerBit = 1 << (m_iFirstPlayer - 1);
    m_iCurrentType = m_iFirstType;
    m_iCurrentId = IAIEnvironment::BuildingGetFirstBuildingId(m_iCurrentPlayer, m_iCurrentType);
    if (m_iCurrentId != 0)
        return m_iCurrentId;
    return m_iCurrentId = Advance(0);
}

int CGenericBuildingIterator::NextBuilding()
{
    if (m_iCurrentPlayer == 0 || m_iCurrentId == 0)
        return m_iCurrentId = 0;
    return m_iCurrentId = Advance(IAIEnvironment::BuildingGetNextBuildingOfSameType(m_iCurrentId));
}

int CGenericBuildingIterator::NextBuildingIfCurrentIsNotValid()
{
    if (m_iCurrentId == 0 || IAIEnvironment::EntityIsAlive(m_iCurrentId))
        return m_iCurrentId;
    return NextBuilding();
}

int CGenericBuildingIterator::NextBuildingOrFirstIfCurrentIsEndOfList()
{
    return m_iCurrentId != 0 ? NextBuilding() : FirstBuilding();
}

int CGenericBuildingIterator::Advance(int id)
{
    for (;;) {
        while (id == 0) {
            if (++m_iCurrentType > m_iLastType) {
                do {
                    ++m_iCurrentPlayer;
                    m_iCurrentPlayerBit <<= 1;
                } while (m_iCurrentPlayer <= m_iLastPlayer && !(m_iPlayerMask & m_iCurrentPlayerBit));
                if (m_iCurrentPlayer > m_iLastPlayer) {
                    m_iCurrentPlayer = m_iCurrentPlayerBit = 0;
                    return 0;
                }
                m_iCurrentType = m_iFirstType;
            }
            id = IAIEnvironment::BuildingGetFirstBuildingId(m_iCurrentPlayer, m_iCurrentType);
        }
        if (!Dying(id))
            return id;
        id = IAIEnvironment::BuildingGetNextBuildingOfSameType(id);
    }
}

void CGenericBuildingIterator::SaveCursor(IJ6Chunk& chunk) const
{
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iCurrentPlayer));
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iCurrentType));
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iCurrentId));
}

void CGenericBuildingIterator::LoadCursor(IJ6Chunk& chunk)
{
    const int player = static_cast<int>(chunk.LoadUnsigned32(0, 8));
    // Past the end the type stands one behind the last.
    const int type = static_cast<int>(chunk.LoadUnsigned32(0, static_cast<uint32_t>(m_iLastType) + 1));
    const int id = static_cast<int>(chunk.LoadUnsigned32(0, kLastEntityId));
    if (player != 0 && (!(m_iPlayerMask & (1 << (player - 1))) || type < m_iFirstType || type > m_iLastType))
        throw CJ6InvalidMapException("AI building cursor: player or type outside its set");
    m_iCurrentPlayer = player;
    m_iCurrentPlayerBit = player != 0 ? 1 << (player - 1) : 0;
    m_iCurrentType = type;
    m_iCurrentId = id;
}
