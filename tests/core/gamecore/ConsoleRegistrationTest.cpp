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
