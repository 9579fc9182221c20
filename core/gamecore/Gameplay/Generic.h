#pragma once
// The base of every world object and piece of equipment: bound to a parameter block, owner of its
// render-entity holder, carrier of its sound slots and of a frame-based animation of its entity.
//
// Objects are reference counted (not atomically: an object belongs to the main thread). The count is
// 1 when the constructor has run (the creator's reference); holders (CRef, cell lists, parts arrays,
// links) add and release references, and the object deletes itself when the count reaches 0.
#include <cstdint>

#include "3dengineex/Entity/Entity.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Session/GameSoundObject.h"

class CUpdateInfo;
class CWorld;

// Object flag bits of every CGeneric; kinds from CPassive on use bits from 0x80000 up.
constexpr uint32_t OBJECT_FLAG_LINKED = 0x2;           // in a cell list of its level
constexpr uint32_t OBJECT_FLAG_POSITION_CHANGED = 0x4; // not yet passed to the entity
constexpr uint32_t OBJECT_FLAG_DIRECTION_CHANGED = 0x8;
constexpr uint32_t OBJECT_FLAG_ALIVE = 0x10;
constexpr uint32_t OBJECT_FLAG_HIDDEN = 0x20;
constexpr uint32_t OBJECT_FLAG_PLACED_BY_LOADER = 0x40;

// Look flags of params word 2.
constexpr uint32_t LOOK_FLAG_CLEAR_MODEL_FLAG17 = 0x1;
constexpr uint32_t LOOK_FLAG_KEEP_ENTITY_FLAG1_CLEAR = 0x2;
constexpr uint32_t LOOK_FLAG_SET_MODEL_FLAG19 = 0x40;
constexpr uint32_t LOOK_FLAG_SET_MODEL_FLAG21 = 0x400;
constexpr uint32_t LOOK_FLAG_HIDE_IN_DARK = 0x800;

class CGeneric : public CGameSoundObject, public c_ENTITYOWNER {
public:
    // The engine tells the owner that its entity was drawn; the base takes no notice.
    int OnEntityRendered(int) override { return 0; }
    CGeneric();
    CGeneric(const CGeneric&) = delete;
    CGeneric& operator=(const CGeneric&) = delete;

    // Stored form: sound turn and masks, flags, params by name, scale and variant (with params only),
    // the four animation values. The stored reference count is read and discarded: counts come from
    // the holders that read references to the object.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // Binds the object to a parameter block: id and block, entity holder reset and bound, look flags
    // applied, sound pack named by the params.
    virtual void BindParams(uint32_t nParamsId);
    // The per-turn contract of the level's update: 1 to go on, -1 to end the visit of the cell.
    virtual int UpdateTurn();
    virtual int OnCellDeactivated();
    virtual int UpdateVisual();
    virtual void ReleaseEntity(int nMode);
    virtual void AttachToLevel(int nValue);
    // Re-applies the look flags and the animation frame.
    virtual void RefreshLook(int a, int b);
    // The model name of the params block (word 1); null without params.
    const char* GetParamsModelName() const;
    // The model the object is drawn as: its params' model name unless it shows something else.
    virtual const char* GetModelName() const;
    // The model whose mesh parameters give the object its footprint, height and slots: the one it is
    // drawn as, unless its look is made otherwise.
    virtual const char* GetFootprintModelName() const { return GetModelName(); }
    // Mesh parameters made for this object's template itself, which take the place of its footprint
    // model's; null when it has none.
    virtual const CGameMeshParams* FindOwnMeshParams() const { return nullptr; }
    virtual void OnShowHide(int nShow);
    virtual void OnLevelShift(CWorld* pOld, CWorld* pNew, int nDx, int nDy);
    // A level of the game finished loading in full.
    virtual void OnLevelLoaded(CWorld* pLevel);
    virtual void OnLevelRemoved(CWorld* pLevel);
    virtual void OnPlayerLeft(int nPlayer);
    virtual void OnPlayerSlotCleared(int nPlayer);
    // Replaces the params when the id has a block; the entity is rebuilt only when the footprint's model name
    // changes (letter case aside).
    virtual void ChangeParams(uint32_t nParamsId);
    // Entry points of the look flags. Objects drawn with others (a unit's carried objects and companions)
    // override these to pass the flag on; the setters below change only the object's own look.
    // Model flag bits 17, 19 and 21 (0x20000, 0x80000, 0x200000):
    virtual void ApplyModelFlag(int nBit, int bOn);
    void ApplyFlag20000(int bOn) { ApplyModelFlag(17, bOn); }
    void ApplyFlag80000(int bOn) { ApplyModelFlag(19, bOn); }
    void ApplyFlag200000(int bOn) { ApplyModelFlag(21, bOn); }
    // The indoor flag (entity flag 0x20): the object stands linked to another (under a roof).
    virtual void ApplyFlag20(int bOn);

    // Animation of the entity: from and to 0 or more play frames from one to the other; a negative one
    // blends from |from| to |to| with weight frame / frames.
    void SetAnimState(int nFrom, int nTo, int nSteps);
    void SetStaticFrame(int nFrame);
    void RestartAnim();
    // 0 at the last step (nothing changes), else one step on and 1.
    int StepAnimFrame();
    void SetAnimFrame(int nFrame);
    void ApplyAnimFrame();
    int16_t GetAnimFrom() const { return m_nAnimFrom; }
    int16_t GetAnimTo() const { return m_nAnimTo; }
    int16_t GetAnimFrame() const { return m_nAnimFrame; }
    int16_t GetAnimFrames() const { return m_nAnimFrames; }

    uint32_t GetParamsId() const { return m_nParamsId; }
    // The parameter block (owned by the parameter file); null without params.
    const CUpdateInfo* GetParams() const { return m_pParams; }
    // Word n of the parameter block, 0 without params.
    uint32_t GetParamsWord(int nWord) const;
    uint32_t GetFlags() const { return m_nFlags; }
    void SetFlags(uint32_t nFlags) { m_nFlags = nFlags; }
    bool HasFlag(uint32_t nFlag) const { return (m_nFlags & nFlag) != 0; }
    SObjectEntity& GetEntityHolder() { return m_entity; }
    const SObjectEntity& GetEntityHolder() const { return m_entity; }
    // The sound slots of the object's sound pack (params word 4): whether slot n has a sound, and a
    // request to play it (bLoop: on and on while requested); a slot without sound plays nothing.
    bool HasSoundSlot(int nSlot) const;
    void RequestSound(int nSlot, bool bLoop = false);

protected:
    // Releases the sound-pack set.
    ~CGeneric() override;
    // Applies the look flags of params word 2 (entity operations act only on a finished entity).
    void ApplyLookFlags();
    // Holds the sound-pack set of a params id in place of the one held (0: none).
    void HoldSoundPack(uint32_t nSoundPackId);
    // Entity operations; each does nothing without a finished entity. Objects drawn as a character
    // mesh play the frames on its parts instead.
    virtual void SetEntityFrame(int nFrame);
    virtual void SetEntityFrameBlend(int nFrom, int nTo, int nStep, int nSteps);
    virtual void SetEntityFlag1(int bOn);
    // Sets or clears model flag bit nBit (17, 19 and 21 are the look flags' bits).
    virtual void SetModelFlagBit(int nBit, int bOn);
    virtual void SetEntityFlag20(int bOn);

    uint32_t m_nFlags = 0;
    uint32_t m_nParamsId = 0;
    const CUpdateInfo* m_pParams = nullptr;
    SObjectEntity m_entity;

private:
    int16_t m_nAnimFrom = 0;
    int16_t m_nAnimTo = 0;
    int16_t m_nAnimFrame = 0;
    int16_t m_nAnimFrames = 0;
};
