/*
 * Keeps an effect object beside a host or attached to a source until its lifetime or its host ends
 * it. SetHost records the offset once, and FollowHost rebuilds the position from that record when
 * the host moves or changes level, or turns while yaw is followed. SetSource sets the attached
 * bit, which switches this following off in UpdateTurn. Expire takes a free follower out of its
 * level but only lets go of an attached one's source. Instances share one pool, and the live count
 * changes with operator new and delete.
 */
#include "gamecore/Gameplay/Dynamic.h"

#include <algorithm>
#include <cstdlib>

#include "3dengineex/Entity/FastContainer.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/PointArchive.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// Mesh flag bits: the effect lasts (0x2), and for ever (0x2 and 0x10).
constexpr uint8_t MESH_FLAG_LASTING = 0x2;
constexpr uint8_t MESH_FLAG_ENDLESS = 0x10;
constexpr int16_t LASTING_LIFETIME = 150;

using CDynamicPool = CFastContainer<CDynamic, 256, 256>;

// Built on first use, so it is ready even for an object made during static initialisation.
CDynamicPool& Pool()
{
    static CDynamicPool s_pool(true);
    return s_pool;
}

int s_nLiveCount = 0;

} // namespace

REGISTER_STOREABLE_CLASS(CDynamic, CLASS_ID_DYNAMIC);

void* CDynamic::operator new(size_t nSize) noexcept
{
    // Being noexcept, a null result makes the new-expression yield null without constructing: every
    // maker of followers (the class registry, a death, a loaded game) refuses the one follower and
    // the game goes on. The pool reports that it is full.
    void* p = nSize <= sizeof(CDynamic) ? Pool().Alloc() : nullptr;
    // A derived class larger than CDynamic also ends here, since its size would not fit the slot.
    // The count rises only for a slot really given.
    if (!p)
        return nullptr;
    ++s_nLiveCount;
    return p;
}

void CDynamic::operator delete(void* p)
{
    if (!p)
        return;
    --s_nLiveCount;
    Pool().Free(p);
}

int CDynamic::GetLiveCount()
{
    return s_nLiveCount;
}

CDynamic::CDynamic() = default;

CDynamic::~CDynamic() = default;

unsigned CDynamic::GetClassId() const
{
    return CLASS_ID_DYNAMIC;
}

void CDynamic::Store(CSArchive& archive)
{
    // The names come before the base part, so on loading GetModelName can already answer with the
    // stored name while CStoreable::Load runs. Load must keep the same order.
    m_strModelName.Write(archive);
    m_strLocator.Write(archive);
    CStoreable::Store(archive);
    archive.WriteU16(static_cast<uint16_t>(m_nLifeTime));
    archive.WriteObjectRef(m_pHost.Get());
    archive.WriteObjectRef(m_pSource.Get());
    archive.WriteI32(m_ptHostPos.x);
    archive.WriteI32(m_ptHostPos.y);
    archive.WriteI32(m_ptHostPos.z);
    archive.WriteU8(m_nHostYaw);
    archive.WriteU8(m_anKept[0]);
    archive.WriteU8(m_anKept[1]);
    archive.WriteU16(static_cast<uint16_t>(m_nFollowHeight));
    archive.WriteU16(static_cast<uint16_t>(m_nFollowDistance));
    archive.WriteU8(m_nFollowDir);
    archive.WriteU8(m_nAttachPoint);
}

void CDynamic::Load(CSArchive& archive)
{
    m_strModelName.Read(archive);
    m_strLocator.Read(archive);
    CStoreable::Load(archive);
    uint16_t nWord = 0;
    archive.ReadU16(nWord);
    // The word is stored unsigned and regains its sign here: 0xFFFF becomes -1, a lifetime
    // UpdateTurn leaves uncounted.
    m_nLifeTime = static_cast<int16_t>(nWord);
    m_pHost.Release();
    m_pSource.Release();
    LoadElement(archive, m_pHost);
    LoadElement(archive, m_pSource);
    ReadPoint3D(archive, m_ptHostPos);
    archive.ReadU8(m_nHostYaw);
    archive.ReadU8(m_anKept[0]);
    archive.ReadU8(m_anKept[1]);
    archive.ReadU16(nWord);
    m_nFollowHeight = static_cast<int16_t>(nWord);
    archive.ReadU16(nWord);
    m_nFollowDistance = static_cast<int16_t>(nWord);
    archive.ReadU8(m_nFollowDir);
    archive.ReadU8(m_nAttachPoint);
    // A stopped follower stays stopped and never expires.
    if (m_nFlags & DYNAMIC_FLAG_STOPPED)
        m_nLifeTime = DYNAMIC_LIFETIME_ENDLESS;
}

void CDynamic::BindParams(uint32_t nParamsId)
{
    // An entry past the end of its group stands for the group's first entry.
    if (nParamsId && !GetUpdateInfo(nParamsId))
        nParamsId &= 0xFFFF0000u;
    CStoreable::BindParams(nParamsId);
    const CGameMeshParams* pMesh = m_entity.GetMeshParams();
    const uint8_t nMeshFlags = pMesh ? pMesh->flags : 0;
    // The endless bit counts only together with the lasting bit: 0x12 gives an endless life, 0x2
    // gives 150 turns, and 0x10 alone falls through to the params word. Binding overwrites an
    // earlier lifetime, so SetLifeTime has to come after it.
    if ((nMeshFlags & MESH_FLAG_LASTING) && (nMeshFlags & MESH_FLAG_ENDLESS))
        m_nLifeTime = DYNAMIC_LIFETIME_ENDLESS;
    else if (nMeshFlags & MESH_FLAG_LASTING)
        m_nLifeTime = LASTING_LIFETIME;
    else
        m_nLifeTime = static_cast<int16_t>(GetParamsWord(DYNAMIC_WORD_LIFETIME));
}

const char* CDynamic::GetModelName() const
{
    return m_strModelName.IsEmpty() ? CStoreable::GetModelName() : m_strModelName.GetText();
}

// Measures the offset from where both objects stand now, so the follower must be at its intended
// place before the call. A null host drops the link and sets the switches but leaves the old
// offset.
void CDynamic::SetHost(CStoreable* pHost, bool bFollowYaw, bool bKeepHeight, bool bOutliveHost)
{
    m_pHost.Share(pHost);
    const uint32_t nSwitches = (bFollowYaw ? DYNAMIC_FLAG_FOLLOW_YAW : 0) | (bKeepHeight ? DYNAMIC_FLAG_KEEP_HEIGHT : 0) |
                               (bOutliveHost ? DYNAMIC_FLAG_OUTLIVE_HOST : 0);
    m_nFlags = (m_nFlags & ~(DYNAMIC_FLAG_FOLLOW_YAW | DYNAMIC_FLAG_KEEP_HEIGHT | DYNAMIC_FLAG_OUTLIVE_HOST)) | nSwitches;
    if (!pHost)
        return;
    const CSPoint3D& host = pHost->GetPosition();
    const CSPoint3D& own = GetPosition();
    m_ptHostPos = host;
    m_nHostYaw = pHost->GetYaw();
    m_nFollowHeight = static_cast<int16_t>(own.z - host.z);
    m_nFollowDistance = static_cast<int16_t>(ApproxLength2D(std::abs(own.x - host.x), std::abs(own.y - host.y)));
    m_nFollowDir = GetAngleFromTo(own.x, own.y, host.x, host.y);
    // Kept relative to the host's yaw, in a byte that wraps at 256: direction 10 with yaw 250 is
    // stored as 16, and FollowHost gets 10 back from 250 + 16.
    if (bFollowYaw)
        m_nFollowDir = static_cast<uint8_t>(m_nFollowDir - m_nHostYaw);
}

void CDynamic::SetSource(CStoreable* pSource, uint8_t nAttachPoint, int nFlag)
{
    if (!pSource) {
        ClearLinks();
        return;
    }
    m_pSource.Share(pSource);
    // Equipment is carried: the follower stays with the carrier.
    CStoreable* pHost = pSource;
    // Here host and source become different objects; equipment without an owner is its own host.
    if (IsClassIdOf(pSource->GetClassId(), CLASS_ID_EQUIPMENT) && pSource->GetOwner())
        pHost = pSource->GetOwner();
    m_pHost.Share(pHost);
    m_nFlags |= DYNAMIC_FLAG_ATTACHED;
    m_nFlags = nFlag ? (m_nFlags | DYNAMIC_FLAG_ATTACHED_BY_CALLER) : (m_nFlags & ~DYNAMIC_FLAG_ATTACHED_BY_CALLER);
    m_nAttachPoint = nAttachPoint;
    UpdateEntityTransform();
    UpdateEntityRotation();
}

void CDynamic::ClearLinks()
{
    m_pSource.Release();
    m_pHost.Release();
    m_nFlags &= ~(DYNAMIC_FLAG_ATTACHED | DYNAMIC_FLAG_ATTACHED_BY_CALLER);
    // GetAttachLocatorIndex reads 255 as a signed byte, which gives -1, no locator.
    m_nAttachPoint = 255;
    UpdateEntityTransform();
    UpdateEntityRotation();
}

// Needs a host; UpdateTurn tests for one before calling.
bool CDynamic::FollowHost()
{
    CStoreable* pHost = m_pHost.Get();
    const bool bHostAlive = pHost->HasFlag(OBJECT_FLAG_ALIVE);
    // Outliving covers only the host's death. A host no longer linked ends the follower whatever
    // the flags say.
    if ((!bHostAlive && !(m_nFlags & DYNAMIC_FLAG_OUTLIVE_HOST)) || !pHost->HasFlag(OBJECT_FLAG_LINKED)) {
        RemoveFromLevel(1);
        return false;
    }
    const bool bFollowYaw = (m_nFlags & DYNAMIC_FLAG_FOLLOW_YAW) != 0;
    const CSPoint3D& host = pHost->GetPosition();
    const bool bLevelChanged = pHost->GetLevel() != GetLevel();
    const bool bMoved = host.x != m_ptHostPos.x || host.y != m_ptHostPos.y || host.z != m_ptHostPos.z;
    // The host's turning alone matters only when yaw is followed; otherwise an unmoved host costs
    // no further work.
    if (!bLevelChanged && !bMoved && !(bFollowYaw && pHost->GetYaw() != m_nHostYaw))
        return true;

    // Leaving the old level may drop the last other reference, so this one keeps the object alive
    // until the move is done.
    CRef<CStoreable> hold;
    hold.Share(this);
    if (bLevelChanged) {
        RemoveFromLevel(0);
        // The host's own position serves for the moment; SetPosition below puts the offset back.
        PlaceInLevel(pHost->GetLevel(), host, GetDirection(), 0, 0, 0);
    }
    const uint8_t nDir = bFollowYaw ? static_cast<uint8_t>(pHost->GetYaw() + m_nFollowDir) : m_nFollowDir;
    const uint8_t anDir[3] = {bFollowYaw ? pHost->GetYaw() : GetDirection()[0], GetDirection()[1],
                              bFollowYaw ? uint8_t(0) : GetDirection()[2]};
    int32_t dx = 0, dy = 0;
    DirectionToVector(nDir, m_nFollowDistance, dx, dy);
    const CWorld* pLevel = GetLevel();
    CSPoint3D to = {host.x + dx, host.y + dy, 0};
    if (pLevel) {
        // Positions run to 256 per unit of level width: a width of 100 allows 0 to 25599. The
        // inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
        to.x = std::clamp(to.x, 0, std::max(pLevel->GetWidth() * 256 - 1, 0));
        to.y = std::clamp(to.y, 0, std::max(pLevel->GetHeight() * 256 - 1, 0));
    }
    int bInWater = 0;
    // The recorded height offset is used when height is kept or there is no level to ask;
    // otherwise the follower sits on the surface at its own x and y.
    to.z = (m_nFlags & DYNAMIC_FLAG_KEEP_HEIGHT) || !pLevel ? host.z + m_nFollowHeight
                                                            : pLevel->GetSurfaceHeight(to.x, to.y, bInWater);
    SetPosition(to, anDir);
    // Recorded after the move, as the state the next turn's comparison starts from.
    m_nHostYaw = pHost->GetYaw();
    m_ptHostPos = host;
    return true;
}

int CDynamic::UpdateTurn()
{
    if (GetShownCountdown() > 0)
        SetShownCountdown(static_cast<uint8_t>(GetShownCountdown() - 1));
    // After a false result the follower has left its level, so the turn ends without touching the
    // lifetime.
    if (m_pHost && !(m_nFlags & DYNAMIC_FLAG_ATTACHED) && !FollowHost())
        return 0;
    if (m_nLifeTime < 0)
        return 1;
    // Zero expires on the turn after it is reached: a lifetime of 2 goes to 1, then 0, and the
    // third turn calls Expire. Negative values and 0x7FFF are not counted down.
    if (m_nLifeTime > 0) {
        if (m_nLifeTime != DYNAMIC_LIFETIME_ENDLESS)
            --m_nLifeTime;
        return 1;
    }
    return Expire();
}

int CDynamic::Expire()
{
    if (m_nFlags & DYNAMIC_FLAG_STOPPED)
        return 0;
    if (!(m_nFlags & DYNAMIC_FLAG_ATTACHED)) {
        RemoveFromLevel(1);
        return 0;
    }
    // The host link and the attached bit stay, so the follower remains in its level and does not
    // begin to follow by position.
    m_pSource.Release();
    return 0;
}

int CDynamic::OnCellDeactivated()
{
    // A follower with a counted lifetime does not wait for the rest of it: it expires now, however
    // many turns are left.
    if (m_nLifeTime < 0 || m_nLifeTime == DYNAMIC_LIFETIME_ENDLESS)
        return 1;
    Expire();
    return 0;
}

void CDynamic::ReleaseEntity(int nKeepSource)
{
    CStoreable::ReleaseEntity(nKeepSource);
    SetLinkedObject(nullptr);
    // The host is dropped in either case; nKeepSource spares only the source.
    m_pHost.Release();
    if (!nKeepSource)
        m_pSource.Release();
}

void CDynamic::OnLevelRemoved(CWorld* pLevel)
{
    CStoreable::OnLevelRemoved(pLevel);
    // A host that is also the source is kept, and so is one standing in another level.
    if (m_pHost && m_pHost.Get() != m_pSource.Get() && m_pHost->GetLevel() == pLevel)
        m_pHost.Release();
}
