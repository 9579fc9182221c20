#pragma once
// A follower: a short-lived or attached effect object (a particle effect, a remnant, a glow) placed in
// a level like any object. It may follow a host each turn at a fixed distance, direction and height,
// or be attached to a source object; it lives until its lifetime runs out or its host dies. Instances
// come from a pool of 256 blocks of 256.
//
// Its look (a model or a particle emitter) is its entity holder's (ObjectEntity.h), shown and hidden with
// it; an attached follower hangs on its source's model.
#include "gamecore/Gameplay/Storeable.h"

// Follower flags in m_nFlags.
constexpr uint32_t DYNAMIC_FLAG_FOLLOW_YAW = 0x100;
constexpr uint32_t DYNAMIC_FLAG_KEEP_HEIGHT = 0x200;
constexpr uint32_t DYNAMIC_FLAG_OUTLIVE_HOST = 0x400;
// The effect is switched off by the object it is attached to (an unlit lamp, an unusable teleport).
constexpr uint32_t DYNAMIC_FLAG_SWITCHED_OFF = 0x1000;
constexpr uint32_t DYNAMIC_FLAG_STOPPED = 0x2000;
// Let go by the object that made it (a stone that stopped rolling): it lives out its lifetime.
constexpr uint32_t DYNAMIC_FLAG_LET_GO = 0x400000;
constexpr uint32_t DYNAMIC_FLAG_ATTACHED = 0x8000;
constexpr uint32_t DYNAMIC_FLAG_ATTACHED_BY_CALLER = 0x10000;
// Params word of the lifetime in turns (when the mesh does not make the effect last).
constexpr int DYNAMIC_WORD_LIFETIME = 12;
// The glow a companion lends the unit that carries it: an effect id (0 or less: none) and its strength
// in per cent.
constexpr int DYNAMIC_WORD_GLOW_EFFECT = 15;
constexpr int DYNAMIC_WORD_GLOW_STRENGTH = 16;
// A lifetime that never runs out.
constexpr int16_t DYNAMIC_LIFETIME_ENDLESS = 0x7FFF;

class CDynamic : public CStoreable {
public:
    CDynamic();
    // Followers come from one pool; when it is full (reported) new yields null and no follower is made.
    static void* operator new(size_t nSize) noexcept;
    static void operator delete(void* p);

    // Stored form: model name and locator, CStoreable's form, lifetime, host and source, the host's
    // position and yaw, two kept bytes, follow height, distance and direction, attach point.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // Binds the params; the lifetime comes from the mesh flags or params word 12.
    void BindParams(uint32_t nParamsId) override;
    // Follows the host, counts the lifetime down; removes itself when it runs out or its host dies.
    int UpdateTurn() override;
    int OnCellDeactivated() override;
    void ReleaseEntity(int nKeepSource) override;
    const char* GetModelName() const override;
    void OnLevelRemoved(CWorld* pLevel) override;

    // Follows pHost from now on at the present offset.
    void SetHost(CStoreable* pHost, bool bFollowYaw, bool bKeepHeight, bool bOutliveHost);
    // Attaches to a source (equipment: its carrier becomes the host); null detaches.
    void SetSource(CStoreable* pSource, uint8_t nAttachPoint, int nFlag);
    void ClearLinks();
    void SetModelName(const char* szName) { m_strModelName = szName; }
    void SetLifeTime(int16_t nTurns) { m_nLifeTime = nTurns; }
    int16_t GetLifeTime() const { return m_nLifeTime; }
    CStoreable* GetHost() const { return m_pHost.Get(); }
    CStoreable* GetSource() const { return m_pSource.Get(); }
    uint8_t GetAttachPoint() const { return m_nAttachPoint; }
    // The locator kind (0..35) a carried object hangs at, -1 for none; and the locator it names instead.
    int GetAttachLocatorIndex() const { return static_cast<int8_t>(m_nAttachPoint); }
    const CSStringA& GetAttachLocatorName() const { return m_strLocator; }
    int16_t GetFollowDistance() const { return m_nFollowDistance; }
    uint8_t GetFollowDir() const { return m_nFollowDir; }

    // Pool slots in use now.
    static int GetLiveCount();

protected:
    ~CDynamic() override;

private:
    // Moves after the host; false when the follower left its level (host gone).
    bool FollowHost();
    // The lifetime ran out: removal or detachment.
    int Expire();

    int16_t m_nLifeTime = 0;
    CRef<CStoreable> m_pHost;
    CRef<CStoreable> m_pSource;
    CSPoint3D m_ptHostPos = {0, 0, 0};
    uint8_t m_nHostYaw = 0;
    uint8_t m_anKept[2] = {};
    int16_t m_nFollowDistance = 0;
    int16_t m_nFollowHeight = 0;
    uint8_t m_nFollowDir = 0;
    uint8_t m_nAttachPoint = 255;
    CSStringA m_strModelName;
    CSStringA m_strLocator;
};
