// Every console variable and command of the game is registered once in a binary linked as the game
// executable is.
#include "core/enginecore/Misc/ConsoleNames.h"

#include <gtest/gtest.h>

namespace {

// The shell's, the script runtime's, the 3D engine's and the physics library's entries. A subsystem that
// registers entries adds them here.
const std::vector<const char*> GAME_CONSOLE_NAMES = {
    // main loop
    "Game.RenderRate", "Game.ShowTiming", "Log.Enable", "Log.ErrorBox", "Quit",
    // input
    "Input.LeftDeadZone", "Input.RightDeadZone", "Input.TriggerThreshold", "Input.ButtonFirstRepeat",
    "Input.ButtonRepeat", "Input.StickFirstRepeat", "Input.StickRepeat", "Input.StickThreshold",
    "Input.StrikeRumbleTime", "Input.StrikeRumbleSpeed", "Input.StrikeRumbleMotor", "Input.HurtRumbleTime",
    "Input.HurtRumbleSpeed", "Input.HurtRumbleMotor", "Input.SwapButtons", "Input.MouseWheel", "Input.EnablePad",
    // screen and input capture
    "Capture.AviWidth", "Capture.AviHeight", "Capture.AviFrameRate", "Capture.AviMaxFileMB", "ChooseAviCompressor",
    "StartAviCapture", "StartAviCaptureFrames", "StopAviCapture", "PauseAviCapture", "Capture.KeysCaptureAvi",
    "SetCaptureFolder", "StartInputCaptureUnlimited", "StopInputCapture", "StartInputCapture", "QueueReplays",
    "QueueReplaysWithSound", "QueueReplaysWithAvi", "Capture.KeysCaptureInput", "Capture.ReplaySoundStartMs",
    "Capture.ReplaySoundStopMs",
    // session variables
    "CAsyncTexLoader.MaxTexInLoadItem", "Camera.Value1", "Camera.Value2", "Camera.Value3", "Camera.Value4",
    "Camera.Value5", "Camera.Value6", "Camera.Value7", "Camera.Value8", "Camera.Value9", "Camera.Value10",
    "Camera.SecondMode", "Camera.BlendAngles", "Camera.Value11", "Camera.Value12", "Camera.Value13",
    "DebugText.Enable", "DebugText.Show", "Engine.Messages", "DebugText.Clear", "DebugText.PrintEnable",
    "DebugText.PrintAtEnable", "Network.DebugTrack",
    // settings
    "Settings.Set", "Settings.TraceKeyBindings",
    // game session
    "Game.StartCampaign", "Game.End", "Game.EnableDebugCommands", "Game.RandomSeed",
    // debug commands
    "Debug.EnableDebugCommands", "Debug.CampaignCommand", "Debug.ReloadScripts", "Debug.SetGameRate",
    "Debug.SetTimeOfDay", "Debug.SetDayCycle", "Debug.LoadWorldConfig", "Debug.SetViewDistancePercent",
    "Debug.SetWind", "Debug.SetWeatherA", "Debug.SetWeatherB", "Debug.AddPartyRelation",
    "Debug.RemovePartyRelation", "Debug.CreateObjects",
    // scripts
    "Script.TextToCallback", "Script.TextToDebugger", "Script.TimeLimit", "Script.Run", "Script.ReloadChanged",
    "Script.DebuggerSnapshot", "Script.DebuggerReload",
    // statistics display, registered at start-up by the script runtime
    "Stats.ProcessStatistics",
    // world
    "World.LoadLevel", "World.UpdateTurns",
    // 3D engine
    "Engine.IOStatistics", "Engine.MaxAnisotrophy", "Engine.NoBufferDraws", "Engine.NoPointerDraws",
    "Engine.DynamicShadows", "Engine.DynamicLights", "Engine.ObjectShadows", "Engine.PartialPrecision",
    "Engine.NoPreshader", "Engine.ShaderPreload", "Engine.ObjectReflections", "Engine.ViewDistance",
    "Engine.NearDetailDistance", "Engine.FarDetailDistance", "Engine.DistantLandRange", "Engine.FarDepth",
    "Engine.SampleTextureSkip", "Engine.Screenshot",
    // engine variables of the renderer, the passes, the materials and the meshes
    "Engine.SkyBoxEnabled", "Engine.ClothDebugDraw", "Engine.CameraFov", "Engine.ApplyCameraFov",
    "Engine.LowPresetShadingSwitch", "Engine.ViewFadeStart", "Engine.ViewFadeEnd", "Engine.LodDistance1",
    "Engine.LodDistance2", "Engine.LodRatio1", "Engine.LodRatio2", "Engine.ObjectLightLists",
    "Engine.PostEffectEnabled", "Engine.PostSetA1", "Engine.PostSetA2", "Engine.PostSetA3", "Engine.PostSetA4",
    "Engine.PostSetA5", "Engine.PostSetB1", "Engine.PostSetB2", "Engine.PostSetB3", "Engine.PostSetB4",
    "Engine.PostSetB5", "Engine.ShadowPassParamA", "Engine.ShadowPassParamB", "Engine.ShadowRange",
    "Engine.ShadowAngle1", "Engine.ShadowAngle2", "Engine.GrassAngle1", "Engine.GrassAngle2",
    "Engine.LightmapSwitch", "Engine.PointSpriteMinExtent", "Engine.ShadowMapSize", "Engine.DrawConstA",
    "Engine.DrawConstB", "Engine.DrawParam1", "Engine.ShaderParam1", "Engine.DrawConstC", "Engine.ShadowMatrixKeep",
    "Engine.HardwareInstancing", "Engine.CameraParam", "Engine.BorderSwitch", "Engine.ShadowsActive",
    "Engine.TShadowFocus", "Engine.TShadowDelta", "Engine.ShadowPassSwitch", "Engine.RenderWorkerEnabled",
    "Engine.ClothDebugDrawEnabled", "Engine.DepthOfField", "Engine.DepthOfFieldDivisor", "Engine.TerrainMapOffset",
    "Engine.CommitSwitch1", "Engine.ObjectFadeBand", "Engine.ForceWhiteHighlight", "Engine.PhysicsDebugDraw",
    "Engine.ObjectDetailDistance", "Engine.DistantLandEnabled", "Engine.PhysicsDebugDraw2",
    "Engine.DepthOfFieldAlways", "Engine.ReloadTextures", "Engine.EntityListsKeep", "Engine.DistantLandDistance2",
    "Engine.ReflectionQueueFlush", "Engine.ReflectionDistance", "Engine.DebugSkipDetails", "Engine.TextureLodBias",
    "Engine.DeferredMaterialTextures", "Engine.BaseQuality", "Engine.BumpQuality", "Engine.TerraQuality",
    "Engine.CameraDistanceParam", "Engine.DrawLightParam", "Engine.WaterDistance", "Engine.RagDollParam",
    "Engine.WaterReflectionParam", "Engine.PhysicsAngleParam", "Engine.CommitConst1", "Engine.CommitConst2",
    "Engine.CommitConst3", "Engine.WorkersUseApc", "Engine.WorkerIdleSleep", "Engine.WorkerWaitSleep",
    "Engine.MapRenderMode", "Engine.SunTestSwitch", "Engine.ShadowsThisFrame", "Engine.HorizonFar",
    "Engine.PostParam1", "Engine.PostParam2", "Engine.PostParam3", "Engine.OcclusionQueries", "Engine.CommitDepth1",
    "Engine.CommitDepth2", "Engine.OcclusionShaderColour", "Engine.SkipCloakMeshKey", "Engine.InterfaceFade",
    "Engine.DebugShaderSwitch", "Engine.VisibilityMargin", "Engine.PostSwitch", "Engine.PostSetA1Alt",
    "Engine.PostSetA4Alt", "Engine.PostSetA5Alt", "Engine.MaterialConst1", "Engine.MaterialConst2",
    "Engine.MaterialConst3", "Engine.MaterialConst4", "Engine.MaterialConst5", "Engine.MaterialConst6",
    "Engine.MaterialConst7", "Engine.MaterialConst8", "Engine.MaterialConst9", "Engine.SkyParam",
    "Engine.StencilShadowParam1", "Engine.StencilShadowParam2", "Engine.ShadowDBGNear", "Engine.ShadowDBGFar",
    "Engine.HpBlend", "Engine.PresentAtStart", "Engine.TrailDivisor", "Engine.TrailParam",
    "Engine.DistortionParticlesSwitch", "Engine.EntityModelDefault", "Engine.RainSwitch", "Engine.ParticleDrawFlags",
    "Engine.ParticleOnlyId", "Engine.ParticleDrawLayers",
    // multiplayer layer
    "Network.HeroUploadIntervalMs", "Network.ShowChannelWelcome", "Network.ChannelWelcomeShowTime",
    "Network.PreferSimulator", "Network.OnePlayerTests", "Network.ReplayPackets", "Network.AdaptiveTurnLength",
    "Network.ScaleLimitsWithTurnLength", "Network.InitialTurnLength", "Network.AdaptiveMinimum",
    "Network.AdaptiveMaximum", "Network.AdaptiveHistoryThreshold", "Network.BaseIOFrequency",
    "Network.BaseMaxClientsDiff", "Network.StreamMode", "Network.BuffersPerBroadcastPacket",
    "Network.BuffersPerCommandPacket", "Network.BuffersPerResendPacket", "Network.NudgeCount",
    "Network.BroadcastSendTimeoutMs", "Network.CommandSendTimeoutMs", "Network.RequestedResendTimeoutMs",
    "Network.UnrequestedResendTimeoutMs", "Network.ResendRequestTimeoutMs", "Network.SendThreadIdleMs",
    "Network.SendThreadBusyMs", "Network.WakeAfterCollect", "Network.RequestSpreadLimitMs",
    "Network.FirstRequestMinimumMs", "Network.SecondRequestMinimumMs", "Network.LaterRequestMinimumMs",
    "Network.CommandCongestionMessages", "Network.CommandCongestionBytes", "Network.BroadcastCongestionMessages",
    "Network.BroadcastCongestionBytes", "Network.HostCatchUp", "Network.ClientCatchUp",
    "Network.HostCatchUpThreshold", "Network.ClientCatchUpThreshold", "Network.BroadcastRedundancy",
    "Network.RateLimitA", "Network.RateLimitB", "Network.RateLimitC", "Network.QuietKeepAlive", "Network.Coalescing",
    "Network.CollectOnTransportThread", "Network.ClientBatching", "Network.FirstRequestFactor",
    "Network.SecondRequestFactor", "Network.LaterRequestFactor", "Network.TurnLength", "Network.IOFrequency",
    "Network.MaxClientsDiff", "Network.Status",
    // physics
    "Physics.DrawOutlines", "Physics.DrawSimulationGeometry", "Physics.GridSize",
    // sound engine, game sound, ambience and audio capture
    "Sound.ChannelRadius", "Sound.CurveDistanceScaler", "Sound.FramesBetween3D", "Sound.FreezeListener",
    "Sound.DistanceMargin", "Sound.PumpOnThread", "Sound.FrameUpdate", "Sound.PumpSleep", "Sound.ReloadEnvironments",
    "Sound.ForceEnvironment", "Sound.DistanceLog", "Sound.Verbose", "Sound.ConversationMusicPercent",
    "Sound.SpeakerLevels", "Sound.ListenerInterpolation", "Sound.Play", "Sound.OutdoorEnvironment",
    "Sound.InteriorEnvironment", "Sound.AmbienceFadeIn", "Sound.AmbienceFadeOut", "Sound.Ambience2OffsetX",
    "Sound.Ambience2OffsetY", "Sound.Ambience2OffsetZ", "Sound.Ambience1OffsetX", "Sound.Ambience1OffsetY",
    "Sound.Ambience1OffsetZ", "Sound.Ambience2HouseScale", "Sound.Ambience1HouseScale",
    "Sound.ObjectVolumeInClosedHouse", "Sound.ObjectVolume", "Capture.Audio",
    "Capture.AudioPreferVirtualCable", "Capture.AudioRate", "Capture.AudioBits", "Capture.AudioChannels",
    "Capture.AudioStart", "Capture.AudioStop",
};

TEST(GameConsoleRegistration, EveryNameOfTheGameIsRegisteredOnce)
{
    ExpectConsoleHoldsExactly({&CORE_CONSOLE_NAMES, &GAME_CONSOLE_NAMES});
}

} // namespace
