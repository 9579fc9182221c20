/*
 * Gives the level one sky box with fixed textures and constant daylight colours, doing nothing
 * when there is no level manager.
 */
#include "gamecore/Graph/DemoSky.h"

#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/SkyBox/SkyBox.h"

void CreateDemoSky()
{
    if (!GetLevelManager())
        return;
    c_SKYBOX* pSkyBox = CreateLevelSkyBox();
    pSkyBox->SetSunTexture("Sky\\Sun.dds");
    pSkyBox->SetMoonTexture("Sky\\Moon.dds");
    pSkyBox->SetCloudsTextureFrom("Sky\\Clouds1.dds");
    pSkyBox->SetCloudsTextureTo("Sky\\Clouds2.dds");
    pSkyBox->SetMorphFactor(0.7f);
    pSkyBox->m_fSunMoonMorph = 1.0f;
    SetSkyCenterColor({0.28f, 0.46f, 0.82f, 1.0f});
    SetLevelFogColor({0.72f, 0.80f, 0.90f, 1.0f});
    SetCloudsAmbient({0.78f, 0.80f, 0.84f, 1.0f});
    SetCloudsDiffuse({0.22f, 0.21f, 0.18f, 1.0f});
    // The day state passes its moon amount here, so 0 matches full daylight.
    SetStarsFactor(0.0f);
}
