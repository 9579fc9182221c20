#pragma once
// The front-end fixture with the options dialog's templates loaded: the tab control's looks, the main
// screen, the dialog frame and its pages, and the display modes of the graphics page.
#include "MenuFixture.h"
#include "OptionsFixture.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/TabCtrl.h"

class COptionsMenuTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        AddTemplate(TEMPLATE_TAB_CTRL, 0, {Look(0, 8, 8, {2, 1, 20})});
        AddTemplate(20, TEMPLATE_FIXED_HEIGHT, {Look(0, 8, 20), Look(1, 8, 20)});
        AddTemplate(TEMPLATE_TAB_PAGE, 0, {Look(0, 8, 8)});
        CDialogTemplateWriter writer;
        WriteMainScreen(writer);
        AddOptionsScreenTemplates(writer);
        WriteMoreTemplates(writer);
        LoadTemplates(writer);
    }
    void TearDown() override
    {
        CloseMainMenu(1);
        CMenuTest::TearDown();
    }
    // The templates of the screens a test reaches beside the options.
    virtual void WriteMoreTemplates(CDialogTemplateWriter&) {}
    template <class T>
    static T* Get(COptionsDialog* pDialog, int nPage, int nId)
    {
        return dynamic_cast<T*>(pDialog->GetPage(nPage)->GetDlgItem(nId));
    }
    // Moves a slider as the player does: the new position, then the notification.
    static void Slide(COptionsDialog* pDialog, int nPage, int nId, int nPosition)
    {
        Get<CSSliderCtrl>(pDialog, nPage, nId)->SetSliderValue(nPosition);
        pDialog->WindowProc(DMSG_BAR_CHANGING, nId, nPosition);
    }

    CScopedOptionsDisplayModes m_modes;
};
