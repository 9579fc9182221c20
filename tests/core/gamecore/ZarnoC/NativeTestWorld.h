#pragma once
// Game-object natives driven as compiled scripts drive them: a unit assembled with one command per native,
// which hands the command's values to the native and returns its result, runs in the emulator against a
// flat 16 x 16 level with the demo's templates and a world script object of that level.
#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"
#include "ZarnoCTestUnits.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace zctest {

class CNativeTestWorld : public CScriptUnitTest {
protected:
    // The natives the script unit calls; a test lists those it drives.
    virtual std::vector<int> Natives() const = 0;
    // Templates a test adds to the demo's.
    virtual void AddTemplates(CParFileWriter& /*writer*/, int /*nGroup*/) const {}

    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        CParFileWriter writer;
        AddTemplates(writer, AddDemoWorldTemplates(writer));
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        CLevelFileBuilder builder(16, 16, 2000);
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        ASSERT_TRUE(ReadWholeLevel(arrBytes, &m_level));
        m_pLevelScript = new CWorldScriptObject();
        m_pLevelScript->SetLevelData(&m_level);

        CZCAsmGen unit;
        BuildCallUnit(unit);
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Natives.zco").c_str(), unit, {0x0dde7, 1, 1, {5}}, 0));
        Mount(Vfs("data"), "wd;zco");
        m_pInstance = CreateScriptInstanceByName("Scripts\\Natives.zco", nullptr);
        ASSERT_NE(m_pInstance, nullptr);
    }
    void TearDown() override
    {
        ScriptInstance::Destroy(m_pInstance);
        ScriptInstance::Free(m_pInstance);
        for (CGeneric* pObject : m_arrMade) {
            pObject->ReleaseEntity(0);
            pObject->Release();
        }
        m_pLevelScript->Release();
        m_level.UnloadLevelData();
        // The terrain the level's read built, as a game's end frees it.
        FreeLevelTerrainSlots();
        FreeParameters();
        CScriptUnitTest::TearDown();
    }

    // Calls native nIndex through the script unit with its argument words (the object first).
    int32_t Native(int nIndex, const std::vector<uint32_t>& a)
    {
        const auto it = m_mapCommands.find(nIndex);
        EXPECT_NE(it, m_mapCommands.end()) << "native " << nIndex << " is not in the test's list";
        if (it == m_mapCommands.end())
            return 0;
        EXPECT_EQ(static_cast<int>(a.size()), GetNative(nIndex)->m_nArgCount) << "native " << nIndex;
        const int c = it->second;
        switch (a.size()) {
        case 0: return CallScriptCommand(c, m_pInstance);
        case 1: return CallScriptCommand(c, m_pInstance, {a[0]});
        case 2: return CallScriptCommand(c, m_pInstance, {a[0], a[1]});
        case 3: return CallScriptCommand(c, m_pInstance, {a[0], a[1], a[2]});
        case 4: return CallScriptCommand(c, m_pInstance, {a[0], a[1], a[2], a[3]});
        case 5: return CallScriptCommand(c, m_pInstance, {a[0], a[1], a[2], a[3], a[4]});
        case 6: return CallScriptCommand(c, m_pInstance, {a[0], a[1], a[2], a[3], a[4], a[5]});
        case 7: return CallScriptCommand(c, m_pInstance, {a[0], a[1], a[2], a[3], a[4], a[5], a[6]});
        case 8: return CallScriptCommand(c, m_pInstance, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]});
        case 9: return CallScriptCommand(c, m_pInstance, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]});
        case 10:
            return CallScriptCommand(c, m_pInstance, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]});
        case 11:
            return CallScriptCommand(c, m_pInstance, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10]});
        case 12:
            return CallScriptCommand(c, m_pInstance,
                                     {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11]});
        default: ADD_FAILURE() << "too many arguments"; return 0;
        }
    }

    // An object of the named template that the test holds to its end.
    template <class T = CStoreable> T* Make(const char* szName)
    {
        CGeneric* pObject = CreateObjectFromParamsBound(GetUpdateIdByName(szName));
        EXPECT_NE(pObject, nullptr) << szName;
        if (pObject)
            m_arrMade.push_back(pObject);
        return dynamic_cast<T*>(pObject);
    }
    // The same, placed in the level at (x, y) facing nYaw.
    template <class T = CStoreable> T* Place(const char* szName, int32_t x, int32_t y, uint8_t nYaw = 0)
    {
        T* pObject = Make<T>(szName);
        const uint8_t anDir[3] = {nYaw, 0, 0};
        if (pObject)
            pObject->PlaceInLevel(&m_level, {x, y, 0}, anDir, 0, 0, 0);
        return pObject;
    }

    static uint32_t W(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
    static uint32_t U(int32_t n) { return static_cast<uint32_t>(n); }
    uint32_t Level() const { return W(m_pLevelScript); }

    CWorld m_level;
    CWorldScriptObject* m_pLevelScript = nullptr;
    SScriptInstance* m_pInstance = nullptr;
    std::vector<CGeneric*> m_arrMade;

private:
    // Command 3 + k pushes its values (as many as native k pops) in reverse and calls the native.
    void BuildCallUnit(CZCAsmGen& unit)
    {
        const std::vector<int> arrNatives = Natives();
        unit.SetInstanceSize(8);
        unit.GetCommands().SetSize(3 + static_cast<int>(arrNatives.size()));
        CUnitAsm a(unit);
        for (size_t k = 0; k < arrNatives.size(); ++k) {
            const int nIndex = arrNatives[k];
            const int nArgs = GetNative(nIndex)->m_nArgCount;
            const int nCommand = 3 + static_cast<int>(k);
            m_mapCommands[nIndex] = nCommand;
            a.Command(nCommand);
            for (int i = 0; i < nArgs; ++i)
                a.PushStack(4 + 4 * nArgs);
            a.CallNative(nIndex);
            a.Ret(4 * (nArgs + 1));
        }
    }

    std::map<int, int> m_mapCommands;
};

}  // namespace zctest
