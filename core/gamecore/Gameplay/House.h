#pragma once
// A house: a passive object that stands for a building or a part of one. Once a level's objects exist,
// houses whose floor areas (house-area footprint boxes) lie within 64 units of each other join one root
// house, which keeps the list of its parts and the gates that lead into the building (entrance gates)
// or lie inside it (interior gates). Objects standing in a house link themselves to its root. The
// game's frame asks a house whether its interior shows: from outside only while an entrance gate is
// open or moving, from inside always. Placing a house marks the terrain squares it stands on, so that
// the house search answers at once elsewhere. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "gamecore/Gameplay/Gate.h"

// Object flag bits of houses, and of the gates a building collects.
constexpr uint32_t HOUSE_INTERIOR_HIDDEN = 0x80000;
// The house's exterior is hidden (the renderer sets it; the still world shows every part again).
constexpr uint32_t HOUSE_EXTERIOR_HIDDEN = 0x100000;
constexpr uint32_t GATE_HOUSE_INTERIOR = 0x1000000;
constexpr uint32_t GATE_HOUSE_ENTRANCE = 0x2000000;
// The sub-mesh of a house model that the interior switch shows and hides.
constexpr const char* HOUSE_MESH_INTERIOR = "INTERIOR";
constexpr const char* HOUSE_MESH_EXTERIOR = "EXTERIOR";

class CHouse : public CPassive {
public:
    // Stored form after CPassive's: the root as an object reference, then the parts, the interior gates
    // and the entrance gates, each as count, grow-by and one object reference per element.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // CPassive's, then the root and the three lists are dropped.
    void ReleaseEntity(int nMode) override;
    // References into the removed level go: the root when it lives there, list entries that do.
    void OnLevelRemoved(CWorld* pLevel) override;
    // CPassive's placement, then the squares the house stands on are marked (never cleared).
    void PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                      int nFlag) override;
    // A house never links itself to another house.
    void UpdateLinkedObject() override {}
    void ClearLinkedObject() override;
    // The building forms: neighbouring parts join one root, then the gates are sorted into its lists.
    void LinkAfterLoad() override;

    // Whether the house shows for a viewer standing in house pViewer (null: outside every house): never
    // from inside another building; with bInterior the question is about its interior, which the level
    // state may hide.
    bool IsShownIn(const CHouse* pViewer, bool bInterior) const override;
    // A house stands in no house: the indoor flag does not apply to it.
    void ApplyFlag20(int) override {}
    // True when no entrance gate is open or moving (a building without entrances counts as closed).
    bool AreAllGatesClosed() const;
    // The other house is this one or one of its parts.
    bool IsPartOf(const CHouse* pOther) const;
    // The frame's per-house step: hides the interior sub-mesh from a viewer outside the building while
    // its entrances are closed, and from a viewer inside another building; shows it otherwise.
    void UpdateInteriorVisibility(const CHouse* pViewer);
    // The still world's per-house step: the hidden interior and exterior are shown again.
    void ShowAllParts();
    // The root of the building: this house when it heads one or stands alone.
    CHouse* GetRootHouse() { return m_pRoot ? m_pRoot.Get() : this; }
    const CHouse* GetRootHouse() const { return m_pRoot ? m_pRoot.Get() : this; }
    const CArray<CRef<CHouse>>& GetParts() const { return m_arrParts; }
    const CArray<CRef<CGate>>& GetInteriorGates() const { return m_arrInteriorGates; }
    const CArray<CRef<CGate>>& GetEntranceGates() const { return m_arrEntranceGates; }

protected:
    // A house that goes is no longer among the houses a read noted.
    ~CHouse() override;

private:
    void MarkHouseSquares();
    // Probes 64 units beyond every side of each house-area box and joins the houses found.
    void LinkAdjacentParts();
    // Makes root the head of house a and of a's parts and gates.
    static void MergeInto(CHouse& a, CHouse& root);
    // Every gate of the cells under the house is classified by the root.
    void CollectGates();
    // Both sides of the gate in the building: interior; one side: entrance; none: nothing.
    void ClassifyGate(CGate& gate);
    void AddGate(CArray<CRef<CGate>>& arrGates, CGate& gate, uint32_t nMark);
    void DropLinks();
    // Shows (bShow) or hides a named sub-mesh of a loaded model entity.
    void SetSubMeshShown(const char* szMesh, bool bShow);

    CRef<CHouse> m_pRoot;
    CArray<CRef<CHouse>> m_arrParts;
    CArray<CRef<CGate>> m_arrInteriorGates;
    CArray<CRef<CGate>> m_arrEntranceGates;
};

// What houses did in this run: units that walked into a house, and interiors shown to a viewer.
struct SHouseActivity {
    int nUnitsEntered = 0;
    int nInteriorsShown = 0;
};
SHouseActivity& GetHouseActivity();

// Houses hold each other (the parts their root, the root its parts), and only their level's teardown
// breaks those links. A saved game's read notes the houses it makes while it runs (a house that goes is
// forgotten); a refused read leaves some no level took. Ending with bUnlink drops the links of the noted
// houses still there, so that they go.
void BeginNotingReadHouses();
void EndNotingReadHouses(bool bUnlink);
