#pragma once
// A private console with its output captured, and handlers that record what they were called with.
#include "enginecore/Misc/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CConsoleCapture {
protected:
    CConsoleCapture()
    {
        s_strOutput.clear();
        s_arrCalls.clear();
        m_console.SetOutputHook(&CaptureOutput);
    }

    // Output since the last call, as 8-bit text (the console prints ASCII here).
    static std::string TakeOutput()
    {
        std::string strText;
        for (char16_t c : s_strOutput)
            strText += char(c);
        s_strOutput.clear();
        return strText;
    }

    static void CaptureOutput(const char16_t* szText) { s_strOutput += szText; }
    static void Record(const char* szText) { s_arrCalls.emplace_back(szText ? szText : "<null>"); }
    static int Twice(int n)
    {
        s_arrCalls.push_back(std::to_string(n));
        return n * 2;
    }

    static inline std::u16string s_strOutput;
    static inline std::vector<std::string> s_arrCalls;

    CConsole m_console;
};

class CConsoleTestBase : public ::testing::Test, public CConsoleCapture {};
