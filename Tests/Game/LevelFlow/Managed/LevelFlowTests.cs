// The level flow controller's shape: its operations in the order of their slots, and the
// result-view mark clear at load.
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    public static class LevelFlowTests
    {
        public static void SlotsAndStatics()
        {
            string[] slots = {
                "ShowOptionsScreen", "CalibrateTilt", "ToggleOption4", "ToggleOption3", "ToggleOption2", "ToggleOption1",
                "ToggleControlSetting2", "ToggleControlSetting", "ToggleMusicSourceInPlay2", "ToggleSoundSettingInPlay",
                "ToggleMusicSourceInPlay", "TweenPanels", "SetFlowState", "ArrangeResultObjects", "TweenResultPanel",
                "TransitionRestartRoutine", "TransitionBackRoutine", "PrepareSceneChange", "QuickTransitionResultRoutine",
                "QuickTransitionArrangeRoutine", "TransitionThenResultCameraRoutine", "TransitionThenPanelsCameraRoutine",
                "TransitionThenPanelsRoutine", "TransitionThenResultRoutine", "ShowPanelsIfOver6", "SetReadyFlag3", "ShowPanelsIfOver5",
                "ShowPanelsIfOver4", "LoadMenuIfOver", "SetReadyFlag2", "ShowPanelsIfOver3", "StartPlayIfOver2", "StartPlayIfOver1",
                "TransitionThenPlayRoutine", "ShowPanelsIfOver2", "StartPlay", "ShowPanelsIfOver1", "SetReadyFlag1", "StartPlayIfReady",
                "SendToFound", "StartPlayRoutine", "TransitionThenLoadRoutine", "LoadScene", "NotifyPlayObjects", "SetupSceneRoutine",
                "SetupPlayCameras",
            };
            List<string> found = new List<string>();
            foreach (MethodInfo method in typeof(GameFlowController).GetMethods(BindingFlags.Instance | BindingFlags.Public | BindingFlags.DeclaredOnly))
                if (method.IsVirtual)
                    found.Add(method.Name);
            Check.Equal(string.Join(" ", slots), string.Join(" ", found.ToArray()), "slot order");
            Check.True(!GameFlowController.flag404, "the result view is not reached at load");
            Check.True(typeof(GameFlowController).GetMethod("StartPlayRoutine").ReturnType == typeof(System.Collections.IEnumerator),
                       "the start-of-play routine is a coroutine");
        }
    }
}
