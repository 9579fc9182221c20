#pragma once
// Loads a parameter file with the demo's world objects into the session's tables for the length of a
// test, and looks their ids up by name.
#include <gtest/gtest.h>

#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/WorldParams.h"

class CWorldParamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        AddTemplates(writer, AddDemoWorldTemplates(writer));
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void TearDown() override { FreeParameters(); }
    // Templates a test adds to the demo's object group.
    virtual void AddTemplates(CParFileWriter&, int) {}

    static uint32_t Id(const char* szName) { return GetUpdateIdByName(szName); }
};
