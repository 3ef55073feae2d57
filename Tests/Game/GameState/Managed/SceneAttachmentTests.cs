// The scene poser on objects made here: an animated rider with the pose clip and another
// one playing, a turned stand, the two parents and the chosen model and skin as resources.
using System.Collections.Generic;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class SceneAttachmentTests
    {
        static SceneAttachmentSetup s_Setup;
        static readonly List<Object> s_Spawned = new List<Object>();

        public static void Clear()
        {
            LevelScene.Clear();
            foreach (Object spawned in s_Spawned)
                if (spawned != null)
                    Object.DestroyImmediate(spawned);
            s_Spawned.Clear();
            ShadowProjectorA.textureSize = 512;
            GameGlobals.selectedModelName = null;
            GameGlobals.selectedSkinName = null;
            s_Setup = null;
        }

        public static void Begin()
        {
            GameObject rider = LevelScene.Make(GameLiterals.poseAnimatedObjectName);
            LevelNative.Animate(rider, new[] { GameLiterals.poseClipName, "Idle" }, 1.0f);
            rider.animation.Play("Idle");
            LevelScene.Make(GameLiterals.poseTurnedObjectName).transform.localEulerAngles = new Vector3(0, 10, 0);
            LevelScene.Make(GameLiterals.poseModelParentName).transform.position = new Vector3(5, 5, 5);
            LevelScene.Make(GameLiterals.poseSkinParentName).transform.position = new Vector3(-5, 0, 0);
            GameObject model = LevelScene.Make("Rider model");
            model.transform.position = new Vector3(9, 9, 9);
            GameObject skin = LevelScene.Make("Rider skin");
            skin.transform.position = new Vector3(9, 9, 9);
            LevelNative.AddResource("Test/PosedModel3", model);
            LevelNative.AddResource("Test/PosedSkin3", skin);
            GameGlobals.selectedModelName = "Test/PosedModel3";
            GameGlobals.selectedSkinName = "Test/PosedSkin3";
            GameObject holder = LevelScene.Make("Poser");
            holder.active = false;
            s_Setup = holder.AddComponent<SceneAttachmentSetup>();
            holder.active = true;
        }

        // At awake: the pose clip loops and fades in over 0.2 s, the other clip stopped; the stand
        // turned by 25; the shadow size 1024.
        public static void CheckPosed()
        {
            Animation animation = GameObject.Find(GameLiterals.poseAnimatedObjectName).animation;
            Check.Equal(WrapMode.Loop, animation[GameLiterals.poseClipName].wrapMode, "the pose clip loops");
            Check.True(animation.IsPlaying(GameLiterals.poseClipName), "the pose clip plays");
            Check.True(!animation.IsPlaying("Idle"), "the other clip stopped");
            Check.True(LevelScene.Near(35, GameObject.Find(GameLiterals.poseTurnedObjectName).transform.localEulerAngles.y, 0.01f), "turned by 25");
            Check.Equal(1024, ShadowProjectorA.textureSize, "shadow size");
        }

        static Transform OnlyChild(string parentName)
        {
            Transform parent = GameObject.Find(parentName).transform;
            Check.Equal(1, parent.childCount, "children of " + parentName);
            foreach (Transform child in parent)
            {
                s_Spawned.Add(child.gameObject);
                return child;
            }
            return null;
        }

        // After the first frame: the copies under their parents, the model lowered by 1.3, the
        // poser gone.
        public static void CheckSpawned()
        {
            Check.Equal("Test/PosedModel3", s_Setup.modelName, "model name copied");
            Check.Equal("Test/PosedSkin3", s_Setup.skinName, "skin name copied");
            Transform model = OnlyChild(GameLiterals.poseModelParentName);
            Transform skin = OnlyChild(GameLiterals.poseSkinParentName);
            Check.True((model.localPosition - new Vector3(0, -1.3f, 0)).magnitude < 0.0001f, "model at " + model.localPosition);
            Check.True(skin.localPosition.magnitude < 0.0001f, "skin at " + skin.localPosition);
            Check.True(GameObject.Find("Poser").GetComponent<SceneAttachmentSetup>() == null, "the poser removed itself");
        }
    }
}
