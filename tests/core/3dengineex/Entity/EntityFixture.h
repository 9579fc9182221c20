#pragma once
// An object with named nodes whose load the test finishes by hand, for model entities without the mesh
// manager; it records what it was asked to draw.
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/Object.h"
#include "enginecore/Misc/MathTables.h"

#include <string>
#include <utility>
#include <vector>

inline c_MATRIX TranslationMatrix(float x, float y, float z)
{
    c_MATRIX m = MathTables().mIdentity;
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
}

class CFakeObject : public c_OBJECT {
public:
    using Nodes = std::vector<std::pair<std::string, c_MATRIX>>;
    explicit CFakeObject(Nodes arrNodes, int bLoaded = 1) : c_OBJECT("Fake.vdf"), m_arrNodes(std::move(arrNodes)), m_bLoaded(bLoaded) {}

    void RenderStamp(const c_MATRIX& mWorld) override { arrDrawn.push_back(mWorld); }
    void GetBox(SBoundingBox& box) override { box = {{-1, -1, -1, 0}, {1, 1, 1, 0}}; }
    void WaitUntilLoaded() override { m_bLoaded = 1; }
    int IsLoaded() const override { return m_bLoaded; }
    int GetNodeCount() const override { return m_bLoaded ? int(m_arrNodes.size()) : 0; }
    const char* GetNodeName(int i) const override { return m_arrNodes[size_t(i)].first.c_str(); }
    c_MATRIX GetNodeMatrix(int i) const override { return m_arrNodes[size_t(i)].second; }
    int IsCharacter() const override { return bCharacter; }
    void FinishLoad() { m_bLoaded = 1; }

    std::vector<c_MATRIX> arrDrawn;
    int bCharacter = 0;

private:
    Nodes m_arrNodes;
    int m_bLoaded;
};

// A model entity over a fake object that it does not own (the test keeps the object alive).
class CFakeModel : public c_ENTITY_MODEL {
public:
    explicit CFakeModel(CFakeObject& object) : c_ENTITY_MODEL("Fake.vdf", (object.AddRef(), &object)) {}
};
