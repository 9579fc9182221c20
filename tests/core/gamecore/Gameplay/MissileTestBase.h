#pragma once
// A loaded level with every cell active and the shared generator seeded, and helpers that launch a
// missile of a block of words from an object and run its turns.
#include <gtest/gtest.h>

#include "LoadedLevelTest.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/Missile.h"

inline constexpr uint8_t EAST_FACING[3] = {64, 0, 0};

inline SMissileParams ArrowBlock(int32_t nFlags = MISSILE_FLAG_ALWAYS_HIT, int32_t nSpeed = 40)
{
    SMissileParams block{};
    block.m_nLaunchMode = MISSILE_LAUNCH_FLYING;
    block.m_nMissileFlags = nFlags;
    block.m_nSpeed = nSpeed;
    return block;
}

class CMissileTestBase : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        SetActiveRadius(0);
        m_level.UpdateTurn(); // every cell active
        s_nGameRandomSeed = 1;
    }

    // A missile made by an object at start, flying with the block toward the target (or along the
    // direction without one).
    CRef<CMissile> Launch(const SMissileParams& block, const CSPoint3D& start, CStoreable* pTarget = nullptr,
                          CStoreable* pShooter = nullptr, const uint8_t (&anDir)[3] = EAST_FACING)
    {
        CRef<CMissile> missile(new CMissile);
        missile->LaunchFromObject(reinterpret_cast<const int32_t*>(&block), Id("Arrow"), &m_level, pShooter, 0, pTarget,
                                  start, start, anDir);
        return missile;
    }

    // Turns of the missile's update until it removes itself; -1 when it is still flying after the limit.
    static int FlyOut(CMissile& missile, int nLimit = 200)
    {
        for (int nTurn = 1; nTurn <= nLimit; ++nTurn) {
            if (missile.UpdateTurn() == 0)
                return nTurn;
        }
        return -1;
    }

    // The missile's stored form on its own: in a save the level comes in its own block, so the
    // reference to it stays out, and so does the trail, an object of the level. The block is the test's
    // to free (ThreadFree).
    static void StoreAlone(CMissile& missile, uint8_t*& pData, int& nSize)
    {
        missile.DropTrail();
        CWorld* pLevel = missile.GetLevel();
        missile.SetLevel(nullptr);
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        missile.Store(archive);
        archive.Close();
        missile.SetLevel(pLevel);
    }
    // Loads the first nSize bytes of a stored form; whether the archive stayed sound.
    static bool LoadAlone(CMissile& missile, uint8_t* pData, int nSize)
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        missile.Load(archive);
        return archive.IsOk();
    }
};
