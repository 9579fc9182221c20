#pragma once
// The dialog toolkit on the null device: a 1024 x 768 interface at scale 1, a fake font of known widths
// (letters 10 pixels, space 4, lines 15 high; laid out as glyphs once a test installs the text engine),
// the interface set's default templates with plain looks,
// a settable clock, and dialogs that record every message their procedure receives.
#include "../Items/InterfaceFixtures.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceText.h"
#include "gamecore/Interface/Items/InterfaceTextEngine.h"
#include "gamecore/Session/InterfaceSound.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A look with its centre piece w x h in a texture (none for -1), font 0 and the keyed values given (key,
// count, values..., key, ...).
inline STestLook KeyedLook(int16_t nId, int16_t nTexture, int16_t w, int16_t h, const std::vector<int32_t>& arrKeyed)
{
    STestLook look;
    look.nId = nId;
    if (nTexture >= 0)
        look.Piece(PIECE_CENTRE, nTexture, 0, 0, w, h);
    look.arrValues = {0, -1};
    for (size_t i = 0; i + 1 < arrKeyed.size();) {
        const int32_t nKey = arrKeyed[i], nCount = arrKeyed[i + 1];
        look.arrValues.push_back((nKey << 16) | nCount);
        for (int32_t n = 0; n < nCount; ++n)
            look.arrValues.push_back(arrKeyed[i + 2 + size_t(n)]);
        i += 2 + size_t(nCount);
    }
    return look;
}

// The interface's sound for tests: cues named as asked, every play recorded by name ("loop:" and
// "stop:" before the name of looped plays and their stops, "track:" and "stop track" for a video's
// music), a music volume the test sets. Installed while it lives.
class CRecordingInterfaceSound final : public IInterfaceSound {
public:
    class CCue : public CSRefBase {
    public:
        explicit CCue(const char* szName) : m_strName(szName) {}
        std::string m_strName;
    };
    CRecordingInterfaceSound() { m_pPrevious = SetInterfaceSound(this); }
    ~CRecordingInterfaceSound() override { SetInterfaceSound(m_pPrevious); }
    CSRefBase* MakeCue(const char* szName, int) override { return new CCue(szName); }
    void Play(CSRefBase* pCue) override { m_arrPlays.push_back(Name(pCue)); }
    void PlayLooped(CSRefBase* pCue) override { m_arrPlays.push_back("loop:" + Name(pCue)); }
    void StopLooped(CSRefBase* pCue) override { m_arrPlays.push_back("stop:" + Name(pCue)); }
    int GetMusicVolume() override { return m_nMusicVolume; }
    void PlayVideoTrack(const char* szTrack) override { m_arrPlays.push_back(std::string("track:") + szTrack); }
    void StopVideoTrack() override { m_arrPlays.push_back("stop track"); }
    static std::string Name(CSRefBase* pCue) { return static_cast<CCue*>(pCue)->m_strName; }

    std::vector<std::string> m_arrPlays;
    int m_nMusicVolume = 256;

private:
    IInterfaceSound* m_pPrevious = nullptr;
};

// A dialog that records the messages of its procedure and answers through a test's choice.
class CRecordingDialog : public CSDialog {
public:
    struct SMessage {
        int nMessage, nWParam, nLParam;
        bool operator==(const SMessage&) const = default;
    };
    ~CRecordingDialog() override
    {
        if (m_pbDeleted)
            *m_pbDeleted = true;
    }
    int WindowProc(int nMessage, int nWParam, int nLParam) override
    {
        m_arrMessages.push_back({nMessage, nWParam, nLParam});
        if (m_pfnHandler)
            return m_pfnHandler(*this, nMessage, nWParam, nLParam);
        return nMessage == DMSG_CREATE ? 1 : m_nAnswer;
    }
    // The messages of one kind, in order.
    std::vector<SMessage> Of(int nMessage) const
    {
        std::vector<SMessage> arrOut;
        for (const SMessage& message : m_arrMessages)
            if (message.nMessage == nMessage)
                arrOut.push_back(message);
        return arrOut;
    }

    std::vector<SMessage> m_arrMessages;
    int m_nAnswer = 0;
    std::function<int(CRecordingDialog&, int, int, int)> m_pfnHandler;
    bool* m_pbDeleted = nullptr;
};

class CControlsTest : public CItemEngineTest {
protected:
    void SetUp() override
    {
        CItemEngineTest::SetUp();
        SetInterfaceScreenSize(1024, 768, 0);
        std::vector<uint8_t> arrWidths(FONT_CHARS, 10);
        arrWidths[' '] = 4;
        m_pFont = new CInterfaceFont;
        m_pFont->CreateMetricsOnly(10, 4, arrWidths.data());
        InterfaceSet().arrFonts.Add(m_pFont);
        AddTexture(64, 64);
        AddTemplate(0, 0, {Look(0, 8, 8)});
        AddTemplate(TEMPLATE_STATIC_INDEX, 0, {Look(0, 8, 8)});
        AddTemplate(3, 0, {Look(0, 8, 8), Look(4, 8, 8), Look(0x10, 8, 8)});
        AddTemplate(4, TEMPLATE_FIXED_WIDTH | TEMPLATE_FIXED_HEIGHT, {Look(0, 16, 16, {2, 1, 2})});
        AddTemplate(5, TEMPLATE_FIXED_WIDTH | TEMPLATE_FIXED_HEIGHT, {Look(0, 16, 16, {2, 1, 2})});
        AddTemplate(6, 0, {Look(0, 8, 8, {2, 4, 13, 10, 12, 20})});
        AddTemplate(10, TEMPLATE_FIXED_WIDTH, {Look(0, 16, 16, {2, 1, 11})});
        AddTemplate(11, TEMPLATE_FIXED_WIDTH | TEMPLATE_FIXED_HEIGHT, {Look(0, 16, 16)});
        AddTemplate(12, TEMPLATE_FIXED_WIDTH | TEMPLATE_FIXED_HEIGHT, {Look(0, 16, 16)});
        AddTemplate(13, TEMPLATE_FIXED_HEIGHT, {Look(0, 16, 16, {2, 1, 11})});
        AddTemplate(15, TEMPLATE_FIXED_HEIGHT, {Look(0, 16, 16, {2, 1, 11})});
        AddTemplate(20, 0, {Look(0, 8, 8), Look(1, 8, 8)});
    }
    void TearDown() override
    {
        CloseAllDialogs(1);
        if (m_bTextInstalled)
            SetInterfaceTextEngine(m_pPreviousText);
        InterfaceRoot().pActive.Release();
        SetInterfaceScreenSize(0, 0, 0);
        // The font is the fixture's: the set's unload, which deletes its fonts through an installed
        // text engine, must not free it a second time.
        CSArray<CInterfaceFont*>& arrFonts = InterfaceSet().arrFonts;
        for (int i = arrFonts.GetSize() - 1; i >= 0; --i)
            if (arrFonts[i] == m_pFont)
                arrFonts.RemoveAt(i);
        CItemEngineTest::TearDown();
        delete m_pFont;
    }
    static constexpr int TEMPLATE_STATIC_INDEX = 2;

    // A look with its centre piece w x h in texture 0, font 0 and the keyed values given (key, count,
    // values..., key, ...).
    static STestLook Look(int16_t nId, int16_t w, int16_t h, std::vector<int32_t> arrKeyed = {})
    {
        return KeyedLook(nId, 0, w, h, arrKeyed);
    }
    // A created, opened, visible dialog at a screen rectangle; the stack holds it, the test a reference.
    CRef<CRecordingDialog> OpenDialog(const SInterfaceRect& rect = {0, 0, 1024, 768}, int bActivate = 1)
    {
        CRef<CRecordingDialog> pDialog(new CRecordingDialog);
        EXPECT_TRUE(pDialog->Create(rect, DS_ABSALIGN | WS_VISIBLE, nullptr));
        EXPECT_TRUE(pDialog->OpenDialog(nullptr, bActivate, 0, 0));
        return pDialog;
    }

    // Replaces a custom data entry of the set.
    static void SetCustomData(const char* szName, const std::vector<std::string>& arrLines)
    {
        CRef<CInterfaceCustomData> pData(new CInterfaceCustomData);
        pData->m_strName = szName;
        for (const std::string& strLine : arrLines)
            pData->m_arrStrings.Add(CSStringA(strLine.c_str()));
        InterfaceSet().mapCustomData.SetAt(szName, pData);
    }
    // Installs the interface text engine: controls then lay their text out as glyph, caret and
    // selection quads in the fake font.
    void InstallText()
    {
        m_pPreviousText = InstallInterfaceText();
        m_bTextInstalled = true;
    }

    CTestInterfaceHost m_host;
    CInterfaceFont* m_pFont = nullptr;
    IInterfaceTextEngine* m_pPreviousText = nullptr;
    bool m_bTextInstalled = false;
};
