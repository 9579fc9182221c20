// Every console variable and command of the game is registered once in a binary linked as the game
// executable is.
#include "core/enginecore/Misc/ConsoleNames.h"
#include "enginecore/Misc/ConsoleReference.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The shell's, the script runtime's, the 3D engine's and the physics library's entries. A subsystem that
// registers entries adds them here.
const std::vector<const char*> GAME_CONSOLE_NAMES = {
    // main loop
    "Game.RenderRate", "Game.ShowTiming", "Log.Enable", "Log.ErrorBox", "Quit", "Game.QuitAtTurn", "Game.AtTurn",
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
    "CAsyncTexLoader.MaxTexInLoadItem", "DebugText.Enable", "DebugText.Show", "Engine.Messages", "DebugText.Clear", "DebugText.PrintEnable",
    "DebugText.PrintAtEnable", "Network.DebugTrack",
    // hero remarks
    "Remarks.HeroCueNear", "Remarks.HeroCueFar", "Remarks.UnitCueNear", "Remarks.UnitCueFar",
    // game camera
    "Camera.EyeMinClearance", "Camera.FocusProbeRadius", "Camera.ArmProbeRadius", "Camera.MinDistance",
    "Camera.MaxDistance", "Camera.MinPitch", "Camera.MaxPitch", "Camera.ArmClearance", "Camera.FocusRiseStep",
    "Camera.FocusRiseDamping", "Camera.LimitsOn", "Camera.DistanceFollowsPitch", "Camera.FocusHeight",
    "Camera.Place", "Camera.Hold", "Camera.Glide", "Camera.HoldGlide", "Camera.Print", "Camera.SetView",
    "Camera.Detach", "Camera.PlayTrack", "Camera.ShakeScale", "Camera.ShakeRate",
    // hero camera
    "HeroCamera.CameraAimMouse", "HeroCamera.CameraAimPad", "HeroCamera.ActionFacingToleranceA",
    "HeroCamera.ActionFacingToleranceB", "HeroCamera.HeightLead", "HeroCamera.HeightByDistance",
    "HeroCamera.PadAssistGain", "HeroCamera.PadAssistMinAngle", "HeroCamera.PadAssistMaxHeading",
    "HeroCamera.PadAssistBlend", "HeroCamera.PadPitchMoving", "HeroCamera.PadPitchState14",
    "HeroCamera.PadPitchRate", "HeroCamera.PadSlopeLow", "HeroCamera.PadSlopeHigh", "HeroCamera.PadSlopeGain",
    "HeroCamera.PadSlopeProbe", "HeroCamera.PadSlopeSmoothing", "HeroCamera.HeroHideDistance",
    "HeroCamera.HeroShowDistance", "HeroCamera.VehicleFollow", "HeroCamera.VehicleTurnRate",
    "HeroCamera.VehicleMinStep", "HeroCamera.VehiclePitch", "interface.Camera.FPP.FOV", "HeroCamera.PadYawSpeed",
    "HeroCamera.PadPitchSpeed", "HeroCamera.PadAimYawScale", "HeroCamera.PadAimPitchScale",
    "HeroCamera.MouseYawScale", "HeroCamera.MousePitchScale", "HeroCamera.KeyYawSpeed", "HeroCamera.KeyPitchSpeed",
    "HeroCamera.KeyZoomSpeed", "HeroCamera.ZoomInRate", "HeroCamera.ZoomOutRate", "HeroCamera.CameraWheelDirection",
    "HeroCamera.CameraWheelInNear", "HeroCamera.CameraWheelInFar", "HeroCamera.CameraWheelOutNear",
    "HeroCamera.CameraWheelOutFar", "HeroCamera.FocusHeight", "HeroCamera.FocusHeightFirstPerson",
    "HeroCamera.FocusHeightRiding", "HeroCamera.FocusHeightRidingFirstPerson", "HeroCamera.MinDistance",
    "HeroCamera.MaxDistance", "HeroCamera.MinPitch", "HeroCamera.MaxPitch", "HeroCamera.YawFilterMaxCoast",
    "HeroCamera.YawFilterCoastTime", "HeroCamera.YawFilterWindow", "HeroCamera.YawFilterCoastExponent",
    "HeroCamera.YawFilterSmoothing", "HeroCamera.YawFilterWeightExponent", "HeroCamera.YawFilterWeightBlend",
    "HeroCamera.PitchFilterMaxCoast", "HeroCamera.PitchFilterCoastTime", "HeroCamera.PitchFilterWindow",
    "HeroCamera.PitchFilterCoastExponent", "HeroCamera.PitchFilterSmoothing",
    "HeroCamera.PitchFilterWeightExponent", "HeroCamera.PitchFilterWeightBlend", "HeroCamera.ZoomFilterMaxCoast",
    "HeroCamera.ZoomFilterCoastTime", "HeroCamera.ZoomFilterWindow", "HeroCamera.ZoomFilterCoastExponent",
    "HeroCamera.ZoomFilterSmoothing", "HeroCamera.ZoomFilterWeightExponent", "HeroCamera.ZoomFilterWeightBlend",
    "HeroCamera.PullInRate", "HeroCamera.LetOutRate", "HeroCamera.AxisDominance", "HeroCamera.MaxMouseStep",
    "HeroCamera.MaxFrameTime", "HeroCamera.FirstPersonDelay", "HeroCamera.AimFov", "HeroCamera.FovRate",
    "HeroCamera.AimSensitivity", "HeroCamera.ShoulderNear", "HeroCamera.ShoulderFar",
    "HeroCamera.ShoulderFirstPerson", "HeroCamera.AimShoulderScale", "HeroCamera.ShoulderRate",
    "HeroCamera.AutoTurn", "HeroCamera.AutoTurnRate", "HeroCamera.PadSteer", "HeroCamera.PadSteerRate",
    "HeroCamera.PadSteerDeadZone", "HeroCamera.PadSteerForward", "HeroCamera.PadSteerBackward",
    "HeroCamera.NearFadeScale", "HeroCamera.PadStickCommandThreshold", "HeroCamera.PadTriggerThreshold",
    // presentation
    "Presentation.SetCursorMode", "Presentation.DebugOverlayCursorLine", "Presentation.SelectionMarkerSizeFactor",
    "Presentation.SelectionMarkerMaxSize", "Presentation.MarkerScreenX", "Presentation.MarkerScreenY",
    "Presentation.MarkerScreenXAlt", "Presentation.MarkerScreenYAlt", "Presentation.SetFog",
    "Presentation.SetFogFromDayState", "Presentation.SetColour", "Presentation.WindSwayFactor",
    "Presentation.PurgeRenderCaches", "Presentation.StepAheadIndicatorWidth",
    "Presentation.StepAheadIndicatorHeight", "Presentation.PreviewFieldOfViewTarget",
    "Presentation.PreviewFieldOfViewScreen", "Presentation.LevelFadeStep", "Presentation.SunAzimuthStart",
    "Presentation.SunAzimuthSpan", "Presentation.SunElevationBase", "Presentation.SunElevationAmplitude",
    "Presentation.NightAzimuthStart", "Presentation.NightAzimuthSpan", "Presentation.NightElevationBase",
    "Presentation.NightElevationAmplitude", "Presentation.StreamPrefetchInterval",
    "Presentation.StreamReleaseInterval", "Presentation.StreamPrefetchRange", "Presentation.StreamReleaseMargin",
    "Presentation.StreamHiddenReleaseRange", "Presentation.PreloadPriorityLimit", "Presentation.NearUnitDistance",
    "Presentation.OtherHeroRange", "Presentation.OtherHeroReleaseMargin", "Presentation.MaxOtherHeroEntities",
    "Presentation.OtherHeroNamesSingle", "Presentation.OwnHeroNameSingle", "Presentation.OtherHeroNamesNetwork",
    "Presentation.OwnHeroNameNetwork", "Presentation.HeroNameRange", "Presentation.HeroNameHeight",
    "Presentation.LabelOffsetA", "Presentation.LabelScreenMargin", "Presentation.LabelOffsetB",
    "Presentation.LabelMinSize", "Presentation.LabelMaxSize", "Presentation.LabelShadowColour",
    "Presentation.HuntLabels", "Presentation.HuntLabelRange", "Presentation.HuntLabelHeight",
    "Presentation.LevelUpMarker", "Presentation.FloatingNumbers", "Presentation.FloatingNumbersNetwork",
    "Presentation.FloatingNumbersOnOwnHero", "Presentation.FloatingNumbersOnOtherHeroes",
    "Presentation.FloatingNumbersOnUnits", "Presentation.FloatingNumbersOnObjects",
    "Presentation.FloatingNumbersFromOwnHero", "Presentation.FloatingNumbersFromOtherHeroes",
    "Presentation.FloatingNumbersFromOthers", "Presentation.FloatingNumberRange",
    "Presentation.FloatingNumberHeight", "Presentation.FloatingNumberScreenMargin",
    "Presentation.SaveWorldFrameAtTurn",
    "Presentation.FloatingNumberOffset", "Presentation.FloatingNumberMinSize", "Presentation.FloatingNumberMaxSize",
    "Presentation.FloatingNumberShadowColour", "Presentation.FloatingNumberColour",
    "Presentation.FloatingNumberLifetime", "Presentation.FloatingNumberFadeAge", "Presentation.FloatingNumberRise",
    "Presentation.MarkerIdleLimit", "Presentation.ShowHeroCopy", "Presentation.LongOpeningSoundTest",
    "Presentation.AllCutsceneSoundsAsOpening", "Presentation.ShowScreenNotice", "Presentation.ShowScreenLine3",
    "Presentation.ShowScreenLine2", "Presentation.ScreenTextTime", "Presentation.ScreenTextMarkup",
    "Presentation.SetWorldInput", "Conversation.LinePauseAfterBranchingLine",
    "Conversation.LinePauseAfterLastLine", "Conversation.VoiceNearDistance", "Conversation.VoiceFarDistance",
    "Conversation.SpeakerHeadHeight", "Conversation.MountedSpeakerHeadHeight", "Conversation.AutoAdvance",
    "Conversation.PlaySpeakerTrack", "Conversation.StopView",
    "Conversation.DebugPrint", "Conversation.ChatVoiceNearDistance", "Conversation.ChatVoiceFarDistance",
    "Presentation.WheelDirection", "Presentation.OverweightNoticeTime", "Presentation.OverweightNoticeInterval",
    "Interface.ChatTooltipLifetime", "Interface.ChatTooltipRange", "Presentation.SetScreenDisplayLineLimit",
    "Presentation.SetScreenDisplayLayoutValue", "Presentation.SetScreenDisplayMode", "Interface.AngleTolerance",
    "Interface.PixelSize", "Interface.FadeStep", "Interface.DirectHeroControl",
    // interface item engine: safe area and fading texts
    "Interface.SafeFrameVisible", "Interface.UseSafeArea", "Interface.SafeAreaWidthPercent",
    "Interface.SafeAreaHeightPercent", "Interface.HintFadeTime",
    "MeshButton.TuneOverrideView", "MeshButton.TuneButtonView", "MeshButton.OverrideX", "MeshButton.OverrideY",
    "MeshButton.OverrideZ", "MeshButton.OverrideDistance", "MeshButton.OverrideYaw", "MeshButton.OverridePitch",
    "MeshButton.OverrideAngleD", "MeshButton.OverrideAngleE", "MeshButton.OverrideAngleF",
    "MeshButton.OverrideLighting", "MeshButton.OverrideSunDiffuse", "MeshButton.OverrideSunAmbient",
    "MeshButton.OverrideSunYaw", "MeshButton.OverrideSunPitch", "MeshButton.OverridePost1", "MeshButton.OverridePost2",
    "MeshButton.OverridePost3", "Interface.ItemTooltips", "Interface.ItemsPadScrollInterval",
    "MeshButton.TuneStepX", "MeshButton.TuneStepY", "MeshButton.TuneStepZ", "MeshButton.TuneStepDistance",
    "MeshButton.TuneStepAzimuth", "MeshButton.TuneStepPolar", "MeshButton.TuneStepRotation",
    "MeshButton.PreviewCache", "MeshButton.PreviewCacheLimit", "MeshButton.PadAzimuthRate",
    "MeshButton.PadPolarRate", "MeshButton.HeadFramingHeight", "Interface.ResolutionConfirmSeconds",
    "HeroScreen.ReputationWheelStep", "HeroScreen.ReputationButtonStep", "HeroScreen.ReputationDragFactor",
    "HeroScreen.ReputationDragWithLeft",
    "Passive.NameLabelScale", "Passive.ShowStillWorldObjects",
    // quests map and log
    "QuestsMap.EmptyTileColour", "QuestsMap.Layer0MaskColour", "QuestsMap.LowerMaskColour",
    "QuestsMap.SmallestZoom", "QuestsMap.FirstZoom", "QuestsMap.PadZoomFraction", "QuestsMap.WheelDirection",
    "QuestsMap.ScrollDirection", "QuestsMap.DragFactorX", "QuestsMap.DragFactorY", "QuestsMap.DragWithLeft",
    "QuestsMap.QuestZoom", "QuestsMap.ResidentPictures", "QuestsLog.MarginLeft",
    "QuestsLog.MarginTop", "QuestsLog.MarginRight", "QuestsLog.MarginBottom", "QuestsLog.DirIndent",
    "QuestsLog.QuestIndent", "QuestsLog.QuestOffset", "QuestsLog.DescriptionOffset", "QuestsLog.SeparatorGap",
    "QuestsLog.WheelStep", "QuestsLog.ButtonStep",
    "Units.StateReselect", "Game.PlayConversation", "Game.SkipConversationLine",
    "Game.PlayChat",
    // settings
    "Settings.Set", "Settings.TraceKeyBindings",
    // game session
    "Game.StartCampaign", "Game.End", "Game.EnableDebugCommands", "Game.RandomSeed", "Game.NewCharacter",
    "rescue", "Script.SendText",
    // saved games
    "Game.Save", "Game.Load", "Game.QuickSave", "Game.AutoSave", "Game.CheckDiskSpace",
    // debug commands
    "Debug.EnableDebugCommands", "Debug.CampaignCommand", "Debug.ReloadScripts", "Debug.SetGameRate",
    "Debug.SetTimeOfDay", "Debug.SetDayCycle", "Debug.LoadWorldConfig", "Debug.SetViewDistancePercent",
    "Debug.SetWind", "Debug.SetWeatherA", "Debug.SetWeatherB", "Debug.AddPartyRelation",
    "Debug.RemovePartyRelation", "Debug.CreateObjects", "Debug.SetMoney", "Debug.AddMoney", "Debug.RestoreHero",
    "Debug.KillHero", "Debug.AddExperience", "Debug.AddMapSign", "Debug.RemoveMapSignAt", "Debug.RemoveMapSign",
    "Debug.TeleportHeroToSquare", "Debug.TeleportHeroToCursor", "Debug.OrderMoveToSquare", "Debug.OrderMoveToCursor",
    "Debug.ReviveUnit", "Debug.KillUnit", "Debug.LaunchRollingStone",
    "Debug.AddParamPoints", "Debug.AddSkillPoints", "Debug.SetParam2", "Debug.AddToParam", "Debug.AddToSkill",
    "Debug.SetAllSkills", "Debug.SetMagicGroup", "Debug.LearnMagicSkill", "Debug.HurtHeroPercent",
    "Debug.RestoreUnit", "Debug.DamagePercent", "Debug.DrainMagicPercent", "Debug.AddContainerItem",
    "Debug.AddUnitItem", "Debug.AddShopItem", "Debug.ClearShop", "Debug.SetShopFlag", "Debug.AddMagicCard",
    "Debug.ClearMagicSlot", "Debug.SetUnitParty", "Debug.ChangeUnitParty", "Debug.Quit", "Debug.AddUnitItemB",
    "Debug.GiveTemplateItems", "Debug.IssueCommand45", "Debug.StartUnitAction1",
    "Debug.SetSoundEnvironment", "Debug.AddPlayerMapSign", "Debug.SetCamera", "Debug.SetCameraEx",
    "Debug.CreateObject", "Debug.IssueCommand142", "Debug.SetUnitFlag2000", "Debug.SetStateAnimation",
    "Debug.OperateGate", "Debug.RagDollUnit", "Debug.SetLevelEdges", "Debug.SetLevelEdgeLowY",
    "Debug.SetLevelEdgeHighY", "Debug.SetLevelEdgeHighX", "Debug.SetLevelEdgeLowX", "Debug.SaveTerrainPicture",
    "Debug.ScriptText", "Debug.TellScripts", "Debug.SetUnitValueA", "Debug.SetUnitValueB",
    "Debug.SetPassiveState", "Debug.SetGateFlagA", "Debug.SetGateFlagB", "Debug.SetUnitModeByte",
    "Debug.RemoveDeadUnits",
    "Debug.TeleportUnitToSquare", "Debug.TeleportUnitToHeroLevel", "Debug.TeleportUnitToCursor",
    "Debug.CreateUnitAtCursor", "Debug.ResetLevelGrid", "Debug.CountObjectsInRadius", "Debug.CountObjectsInRadiusB",
    "Debug.SetQuest", "Debug.SetQuestMapMark", "Debug.SetQuestValue7", "Debug.SetQuestValue8",
    "Debug.SetQuestValue13", "Debug.RemoveQuest", "Debug.SetLocation", "Debug.SetLocationEx",
    "Debug.SetLocationMapMark", "Debug.SetLocationValue8", "Debug.SetLocationValue9", "Debug.RemoveLocation",
    "Debug.SetRunMode", "Debug.SetGaitFlag", "Debug.SetUnitMapSign", "Debug.ShowObjectId",
    "Debug.AddPendingDamagePercent", "Debug.SetUnitPose", "Debug.PlayUnitAnimation", "Debug.SetFade",
    "Debug.PlayCutscene", "Debug.CreateEditorObject", "Debug.GiveHeroItem", "Debug.HeroHasItem",
    "Debug.RemoveHeroItem", "Debug.PlaySound", "Debug.SetLevelsOption", "Debug.SetNote", "Debug.CreateObjectWithState", "Debug.DropItem", "SetHeadMesh", "SetNeckMesh", "Debug.SetDefaultFace",
    // scripts
    "Script.TextToCallback", "Script.TextToDebugger", "Script.TimeLimit", "Script.Run", "Script.ReloadChanged",
    "Script.DebuggerSnapshot", "Script.DebuggerReload",
    // statistics display, registered at start-up by the script runtime
    "Stats.ProcessStatistics",
    // world
    "World.LoadLevel", "World.UpdateTurns", "World.MapUpdate", "World.MapPartialUpload",
    // 3D engine
    "Engine.IOStatistics", "Engine.MaxAnisotrophy", "Engine.NoBufferDraws", "Engine.NoPointerDraws",
    "Engine.DynamicShadows", "Engine.DynamicLights", "Engine.ObjectShadows", "Engine.PartialPrecision",
    "Engine.NoPreshader", "Engine.ShaderPreload", "Engine.ObjectReflections", "Engine.ViewDistance",
    "Engine.NearDetailDistance", "Engine.FarDetailDistance", "Engine.DistantLandRange", "Engine.FarDepth",
    "Engine.SampleTextureSkip", "Engine.Screenshot", "Engine.CountTextures", "Engine.CalibrateScreenQuads",
    "Engine.MapTextureSize",
    // mesh manager
    "Engine.MeshStatistics", "Engine.ReleaseUnusedMeshes", "Engine.MeshManagerStep", "Engine.TraceLoaderItems",
    "Engine.ReloadAnimations",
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
    "Engine.PassCosts",
    "Engine.ClothDebugDrawEnabled", "Engine.DepthOfField", "Engine.DepthOfFieldDivisor", "Engine.TerrainMapOffset",
    "Engine.CommitSwitch1", "Engine.ObjectFadeBand", "Engine.ForceWhiteHighlight", "Engine.PhysicsDebugDraw",
    "Engine.ObjectDetailDistance", "Engine.DistantLandEnabled", "Engine.PhysicsDebugDraw2",
    "Engine.DepthOfFieldAlways", "Engine.ReloadTextures", "Engine.EntityListsKeep", "Engine.DistantLandDistance2",
    "Engine.ReflectionQueueFlush", "Engine.ReflectionDistance", "Engine.DebugSkipDetails", "Engine.TextureLodBias",
    "Engine.DeferredMaterialTextures", "Engine.BaseQuality", "Engine.BumpQuality", "Engine.TerraQuality",
    "Engine.CameraDistanceParam", "Engine.DrawLightParam", "Engine.WaterDistance", "Engine.RagDollParam",
    "Engine.WaterReflectionParam", "Engine.PhysicsAngleParam", "Engine.CommitConst1", "Engine.CommitConst2",
    "Engine.CommitConst3", "Engine.WorkersUseApc", "Engine.WorkerIdleSleep", "Engine.WorkerWaitSleep",
    "Engine.MapRenderMode", "Engine.SunTestSwitch", "Engine.ShadowsThisFrame",
    "Engine.PostParam1", "Engine.PostParam2", "Engine.PostParam3", "Engine.OcclusionQueries", "Engine.CommitDepth1",
    "Engine.CommitDepth2", "Engine.OcclusionShaderColour", "Engine.SkipCloakMeshKey", "Engine.InterfaceFade",
    "Engine.DebugShaderSwitch", "Engine.VisibilityMargin", "Engine.PostSwitch", "Engine.PostSetA1Alt",
    "Engine.PostSetA4Alt", "Engine.PostSetA5Alt", "Engine.MaterialConst1", "Engine.MaterialConst2",
    "Engine.MaterialConst3", "Engine.MaterialConst4", "Engine.MaterialConst5", "Engine.MaterialConst6",
    "Engine.MaterialConst7", "Engine.MaterialConst8", "Engine.MaterialConst9", "Engine.SkyParam",
    "Engine.StencilShadowParam1", "Engine.StencilShadowParam2", "Engine.ShadowDBGNear", "Engine.ShadowDBGFar",
    "Engine.HpBlend", "Engine.PresentAtStart", "Engine.TrailDivisor", "Engine.TrailParam",
    "Engine.DistortionParticlesSwitch", "Engine.EntityModelDefault", "Engine.RainSwitch", "Engine.ParticleDrawFlags",
    "Engine.ParticleOnlyId", "Engine.ParticleDrawLayers", "Engine.ReflectionObjectsSwitch", "Engine.ReflectionSwitch",
    "Engine.ReflectionRange", "Engine.WaterReflectionDistance1", "Engine.WaterReflectionDistance2", "Engine.NearFade",
    "Engine.ParticleOnlyId", "Engine.ParticleDrawLayers", "Engine.Particles", "Engine.ParticleDrawAll",
    "Engine.ParticleDrawMeshes", "Engine.ParticleDrawQuads", "Engine.ParticleDrawGround", "Engine.ParticleDrawStrips",
    "Engine.ParticleDrawBeams", "Engine.ParticleLights", "Engine.ParticleLightAmbientWeight",
    "Engine.ParticleLightSunWeight", "Engine.ParticleDepthView", "Engine.SunFlares",
    "Engine.AsyncOcclusionQuery",
    // the sky's dome and haze
    "Sky.DomeRadius", "Sky.DomeAzimuthStep", "Sky.DomePolarStep", "Sky.FogHazePower", "Sky.FogHazeFactor",
    "Sky.CloudsPhasePower", "Sky.FogMorphPower", "Rain.CellOffset", "Rain.Shape1", "Rain.Shape2", "Rain.Shape3",
    // the particle load
    "Particles.LoadAdaptive", "Particles.LoadLevel", "Particles.Budget", "Particles.BudgetLow",
    "Particles.BudgetMedium", "Particles.BudgetHigh",
    // multiplayer layer
    "Network.HeroUploadIntervalMs", "Network.ShowChannelWelcome", "Network.ChannelWelcomeShowTime",
    "Network.PreferSimulator", "Network.AcceptJoinsUnasked", "Network.AcceptTradesUnasked", "Network.OnePlayerTests", "Network.ReplayPackets", "Network.JoinRequestWaitMs", "Network.JoinLoadWaitMs", "Network.VoiceCaptureDevice", "Network.Say", "Network.AdaptiveTurnLength",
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
    "Physics.DrawOutlines", "Physics.DrawSimulationGeometry", "Physics.GridSize", "Physics.WallProbeRays",
    "Physics.CameraProbeStartHeight", "Physics.CameraProbeStepScale", "Physics.OpenDynamicElement",
    "Physics.CloseDynamicElement", "Physics.RemoveDynamicElements", "physX.BPlane.ZOffset",
    "Physics.LoadTerrainFragment", "Physics.RemoveTerrainFragmentNode", "Physics.ClearTerrainSoup",
    "Physics.ResetTerrainSoup", "Physics.DropTerrainFragmentsNamed_1", "Physics.DropTerrainFragmentsNotNamed_1",
    "Physics.SetGroundSlideFactor", "Physics.SetWaterPoolBuoyancy",
    // rag dolls
    "RagDoll.ActivateAge", "RagDoll.FreezeAge", "RagDoll.MaxLive", "RagDoll.ForceRandomMode", "RagDoll.MaxDistance",
    "RagDoll.HitImpulse", "RagDoll.LeftFootHeightOffset", "RagDoll.ReloadForceDefs",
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
    // trade as the local player
    "Trade.Invite", "Trade.OfferItem", "Trade.OfferGold", "Trade.Agree", "Trade.Close", "Trade.When",
    "Trade.ShowHoldings",
    // level manager: horizon, fog and sky by hand, debug stamps; distant land by hand
    // terrain and horizon settings
    "Terrain.SimpleVertices", "Terrain.CheapNormals", "Terrain.TextureMapScale", "Terrain.GrassDensity",
    "Terrain.GrassNear", "Terrain.GrassFar", "Terrain.GrassBrightnessVariation", "Terrain.GrassSlopeScale",
    "Terrain.GrassSpread", "Terrain.GrassVariantThreshold", "Terrain.GrassTileU", "Terrain.GrassTileV",
    "Terrain.StampNear", "Terrain.StampFar", "Terrain.StampSpread", "Terrain.StampsPerSample",
    "Terrain.DetailBandStart", "Terrain.DetailBandEnd", "Terrain.DetailBandThird", "Terrain.DistantFadeWidth",
    "Terrain.DistantFadeMargin", "Terrain.DistantWaterRange", "Terrain.ReflectionDistance",
    "Terrain.DistantNormalScale", "Terrain.FogDistanceLimit", "Terrain.ShadowMargin", "Terrain.TexTileX",
    "Terrain.TexTileY", "Terrain.SceneryMoveOnly", "Terrain.RebuildTextures", "Horizon.ForestMapMinX", "Horizon.ForestMapMinY",
    "Horizon.TreeDensityDivisor", "Horizon.Brightness", "Horizon.ForestShade", "Horizon.ForestShadeMin",
    "Horizon.ObjectFar", "Horizon.Far", "Horizon.BillboardFade", "Horizon.PentagramSegments",
    "Horizon.PentagramPlanes",
    "Horizon.AddCluster", "Horizon.AddClusterWater", "Horizon.Clear", "Horizon.Load", "Horizon.Save",
    "Horizon.SetOffsets", "Level.DumpBlendMaps", "Sky.SetRain", "Sky.SetSnow", "Sky.SetColorFade",
    "Level.ReleaseUnusedTextures", "Level.SetFog", "Level.SetFogColor", "Horizon.AddObject",
    "Horizon.RemoveAllObjects", "Horizon.RemoveObject", "Horizon.AddPentagram", "Horizon.SetFade", "DBG.AddStamp",
    "DBG.RemStamp", "Level.SaveDistantLandTextures", "Level.BakeWaterMasks", "DBG.SetStamp", "Level.AddDistantLand",
    "Level.ReloadObjects",
    "Level.SetOverlayMarks", "Level.ReloadEffects", "Level.ReloadEverything", "Level.WaitForShaderLock",
    "Level.ResetShaderCounters", "World.ShowBlockingMarks", "World.RevealMap", "World.ResetMapKnowledge",
};

// When a console variable or command is added, renamed or removed, its name has to change in the
// lists too, spelled exactly as it is registered. Entries of the core engine belong in
// CORE_CONSOLE_NAMES, and those of the game's other subsystems in GAME_CONSOLE_NAMES.
TEST(GameConsoleRegistration, EveryNameOfTheGameIsRegisteredOnce)
{
    // Both lists go in together because the console is one registry shared by the core engine and
    // the game. Checked against one list alone, the other's entries would count as unexpected.
    ExpectConsoleHoldsExactly({&CORE_CONSOLE_NAMES, &GAME_CONSOLE_NAMES});
}

// The documentation's console page is what the declarations say today.
TEST(GameConsoleRegistration, TheConsolePageMatchesTheDeclarations)
{
    // QM_CONSOLE_PAGE is a macro that has to be defined for this test as the path of the page. The
    // file is opened in text mode, so on Windows its CR LF line ends arrive as single LF
    // characters before the comparison.
    std::ifstream file(QM_CONSOLE_PAGE);
    // The test stops here if the page cannot be opened and prints the path. Going on would compare
    // an empty string and report a missing file as a stale page.
    ASSERT_TRUE(file) << QM_CONSOLE_PAGE;
    std::stringstream page;
    // Streaming the file's buffer copies the whole page in one go, with its spaces and line ends
    // unchanged, which the exact comparison below needs. An empty file leaves the string empty, so
    // it fails that comparison like any other outdated page.
    page << file.rdbuf();
    // The comparison is exact, so even a changed space or line end in the page fails it. The
    // expected text is formatted from the live console, so a change to a declaration that alters
    // this text needs the page written again. Because the two strings are compared inside
    // EXPECT_TRUE, a failure prints the short message below and not both complete texts, as
    // EXPECT_EQ would.
    EXPECT_TRUE(page.str() == FormatConsoleReference(GetConsole()))
        << QM_CONSOLE_PAGE << " is stale: write it again with build/core/gamecore/quellmoor -dumpconsole";
}

} // namespace
