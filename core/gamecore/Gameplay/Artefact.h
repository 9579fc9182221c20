#pragma once
// Things lying in the world to be picked up: potions, special items (gold among them), custom items,
// alchemy formulas and dropped equipment. Each keeps the inventory item it stands for (its block, count
// and name), so that an item dropped and picked up again comes back unchanged.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"

class CArtefact : public CPassive {
public:
    // Stored form after CPassive's: use value, use event target, touch radius.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    bool IsListedWhenDrawn() const override;
    // The own touch radius when set, else the mesh's, else 16.
    int GetTouchRadius() const override;
    // An artefact used by touch (passive flags 0x200 and 0x400) is consumed when the use event
    // answers non-zero; any other stays.
    int OnTouched(CUnitBase* pUnit) override;

    // The params id of the effect shown when the artefact is used; 0 for none.
    virtual uint32_t GetUseEffectParamsId() const;
    // The use effect at the artefact's place, when somebody may see it (or it acts by itself).
    void SpawnUseEffect();
    // The artefact is taken by the user: its use effect, and with passive flag 0x400 the use event.
    void FireUseEvent(CStoreable* pUser);

    int16_t GetUseValue() const { return m_nUseValue; }
    void SetUseValue(int16_t nValue) { m_nUseValue = nValue; }
    // The number of the script object whose use event the artefact raises (-1: the level's scripts).
    int32_t GetUseEventTarget() const { return m_nUseEventTarget; }
    void SetUseEventTarget(int32_t nNumber) { m_nUseEventTarget = nNumber; }
    // The own touch radius as stored (0: none of its own).
    int16_t GetOwnTouchRadius() const { return m_nTouchRadius; }
    void SetTouchRadius(int16_t nRadius) { m_nTouchRadius = nRadius; }

protected:
    ~CArtefact() override = default;

private:
    int16_t m_nUseValue = -1;
    int32_t m_nUseEventTarget = -1;
    int16_t m_nTouchRadius = 0;
};

// Potions, special items and custom items: an optional own block of their item kind, a count and a name.
class CItemArtefact : public CArtefact {
public:
    // Stored form after CArtefact's: block flag and words (params ids by name), count, name.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;

    // Takes the item's block (null: the template's default block stays in use), count and name; the
    // model takes the block's tint.
    void SetFromItem(const uint8_t* pBlock, int32_t nCount, const CSStringW& strName);
    // Word n of the own block, else of the params' default block; 0 out of range.
    int32_t GetBlockWord(int nWord) const;
    // Block word 6.
    uint32_t GetUseEffectParamsId() const override;
    const std::vector<int32_t>& GetBlock() const { return m_arrBlock; }
    int32_t GetItemCount() const { return m_nItemCount; }
    const CSStringW& GetItemName() const { return m_strItemName; }

protected:
    ~CItemArtefact() override = default;
    // Block word 5.
    bool GetTint(uint32_t& nArgb) const override;
    // Words of the kind's block, and whether word n is stored as a params id name.
    virtual int GetBlockWords() const = 0;
    virtual bool IsParamsIdWord(int nWord) const;

private:
    std::vector<int32_t> m_arrBlock;
    int32_t m_nItemCount = -1;
    CSStringW m_strItemName;
};

class CPotionArtefact : public CItemArtefact {
public:
    unsigned GetClassId() const override;

protected:
    ~CPotionArtefact() override = default;
    int GetBlockWords() const override;
    bool IsParamsIdWord(int nWord) const override;
};

class CSpecialArtefact : public CItemArtefact {
public:
    // Stored form after CItemArtefact's: the gold amount.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // Block word 9 is 0 for gold.
    bool IsGold() const;
    // The own amount when set, else block word 10.
    int32_t GetGoldAmount() const;
    void SetGoldAmount(int32_t nAmount) { m_nGoldAmount = nAmount; }

protected:
    ~CSpecialArtefact() override = default;
    int GetBlockWords() const override;

private:
    int32_t m_nGoldAmount = -1;
};

class CCustomArtefact : public CItemArtefact {
public:
    unsigned GetClassId() const override;

protected:
    ~CCustomArtefact() override = default;
    int GetBlockWords() const override;
};

class CAlchemyFormulaArtefact : public CArtefact {
public:
    unsigned GetClassId() const override;

protected:
    ~CAlchemyFormulaArtefact() override = default;
    // Params word 35.
    bool GetTint(uint32_t& nArgb) const override;
};

// Dropped equipment: the equipment's params id and its 154-byte block, drawn as the character mesh of
// its item.
class CEquipmentArtefact : public CArtefact {
public:
    CEquipmentArtefact();
    // Stored form after CArtefact's: equipment params id by name, the block field by field, the mesh's
    // four saved values.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;
    // Hidden: the mesh lets go of its parts.
    void OnShowHide(int nShow) override;
    // Params word 36.
    uint32_t GetUseEffectParamsId() const override;

    // Binds the record's artefact params and takes the equipment of its first entry, whose values make
    // the block (through the rules script).
    void ApplyObjectId(const SUnitCreateParams& record) override;
    // The first entry of the object-id record that makes this artefact again: the equipment params id
    // and the block's two creation values and look.
    void FillEquipmentEntry(SUnitCreateParams::SSlot& entry) const;

    // Binds the artefact's params, takes the item and starts its mesh afresh.
    void SetFromItem(uint32_t nArtefactParamsId, uint32_t nEquipmentParamsId, const uint8_t* pBlock);
    uint32_t GetEquipmentParamsId() const { return m_nEquipmentParamsId; }
    const uint8_t* GetEquipmentBlock() const { return m_aBlock; }
    SCharacterMesh& GetCharacterMesh() { return m_mesh; }

protected:
    ~CEquipmentArtefact() override = default;
    void SetEntityFrame(int nFrame) override;
    void SetEntityFrameBlend(int nFrom, int nTo, int nStep, int nSteps) override;

private:
    uint32_t m_nEquipmentParamsId = 0;
    uint8_t m_aBlock[ITEM_EQUIPMENT_BLOCK_SIZE] = {1};
    SCharacterMesh m_mesh;
};
