#pragma once
// Dialog lines of the language data as the conversation and chat tests write them, and a fixture that
// mounts a data folder whose language file holds them.
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/Translator.h"
#include "tools/lib/LanguageFileWriter.h"

#include <filesystem>
#include <initializer_list>

// A line of the speaker, shown with the key and spoken with the voice (empty: silent), with its
// successors and events; the head animation is the body's plus one.
inline CTranslator::SDialogText Line(int32_t nSpeaker, const char* szKey, const char* szVoice,
                                     std::initializer_list<int> next, uint32_t nEvents, int nBody = 3)
{
    CTranslator::SDialogText line;
    line.m_nSpeaker = nSpeaker;
    line.m_strTextKey = szKey;
    line.m_strWave = szVoice;
    for (int n : next)
        line.m_arrNextLines.Add(n);
    line.m_nEndEvents = nEvents;
    line.m_nBodyAnimation = nBody;
    line.m_nHeadAnimation = nBody + 1;
    return line;
}

inline CTranslator::CDialogLines Lines(std::initializer_list<CTranslator::SDialogText> lines)
{
    CTranslator::CDialogLines arr;
    for (const CTranslator::SDialogText& line : lines)
        arr.Add(line);
    return arr;
}

class CDialogTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        CTranslator::FreeTables();
    }
    void TearDown() override
    {
        CTranslator::FreeTables();
        CVfsTest::TearDown();
    }
    // Writes the writer's dialogs as the data folder's English language file, mounts it and loads it.
    void MountDialogs(const CLanguageFileWriter& writer)
    {
        std::filesystem::create_directories(m_dir.Path() / "data/Language");
        ASSERT_TRUE(writer.WriteFile(Host("data/Language/English.lan")));
        Mount(Vfs("data"));
        ASSERT_EQ(CTranslator::LoadLanguage(), 1);
    }
};
