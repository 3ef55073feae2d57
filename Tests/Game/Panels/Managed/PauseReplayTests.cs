// A rider whose animation calls are written down instead of played; its own start and frame
// work does nothing.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using VeltaEngine;
using VeltaScript.Lang;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public class RecordingAnimator : CharacterAnimator
    {
        public static readonly List<string> calls = new List<string>();

        static string F(float value) { return value.ToString(System.Globalization.CultureInfo.InvariantCulture); }
        void Note(string text)
        {
            calls.Add(text);
            PauseMessageRecorder.heard.Add(text);
        }

        public override void NameObject() {}
        public override void SetupAnimator() {}
        public override void UpdateCharacterAnimation() {}
        public override IEnumerator StopAndCrossFadeRoutine() { Note("StopAndCrossFade"); yield break; }
        public override void PlayStateClip1(string s, WrapMode w, float v) { Note("Play1 " + s + " " + (int)w + " " + F(v)); }
        public override void PlayStateClip3(string s, WrapMode w, float v) { Note("Play3 " + s + " " + (int)w + " " + F(v)); }
        public override void PlayStateClip4(string s, WrapMode w, float v) { Note("Play4 " + s + " " + (int)w + " " + F(v)); }
        public override void PlayStateClip5(string s, WrapMode w, float v) { Note("Play5 " + s + " " + (int)w + " " + F(v)); }
        public override void PlayStateClip6(string s, WrapMode w, float v) { Note("Play6 " + s + " " + (int)w + " " + F(v)); }
        public override void PlayStateClip7(string s, WrapMode w, float v) { Note("Play7 " + s + " " + (int)w + " " + F(v)); }
        public override void PlayStateClip9(string s, WrapMode w, float v) { Note("Play9 " + s + " " + (int)w + " " + F(v)); }
        public override void PlayStateClip10(string s, WrapMode w, float v) { Note("Play10 " + s + " " + (int)w + " " + F(v)); }
        public override void SetStateClip1(string s, WrapMode w, float v) { Note("Set1 " + s + " " + (int)w + " " + F(v)); }
        public override void PlayStateClip11(string s, WrapMode w) { Note("Play11 " + s + " " + (int)w); }
        public override void SetStateClip2(string s, float v) { Note("Set2 " + s + " " + F(v)); }
        public override void PlayStateClip12(string s, WrapMode w, float v) { Note("Play12 " + s + " " + (int)w + " " + F(v)); }
        public override void SetStateClip3() { Note("Set3"); }
        public override void SetStateClip4(string s, float v) { Note("Set4 " + s + " " + F(v)); }
    }

    // Writes down the messages the pause screen sends, with the game time they arrived at.
    public class PauseMessageRecorder : MonoBehaviour
    {
        public static readonly List<string> heard = new List<string>();
        void Note(string what) { heard.Add(name + " " + what); }
        void OnPauseStateChanged() { Note(GameLiterals.pausePlayStateMessage); }
        void OnResumeBegin() { Note(GameLiterals.pauseResumeBeginMessage); }
        void OnBodyResume() { Note(GameLiterals.pauseBodyResumeMessage); }
        void OnReplayStateAOn() { Note(GameLiterals.pauseReplayStateAOnMessage); }
        void OnReplayStateAOff() { Note(GameLiterals.pauseReplayStateAOffMessage); }
        void OnReplayStateBOn() { Note(GameLiterals.pauseReplayStateBOnMessage); }
        void OnReplayStateBOff() { Note(GameLiterals.pauseReplayStateBOffMessage); }
    }

    // The pause screen on a level scene made of the objects it finds by name. Records are written
    // here field by field; the replay step is called directly or runs in the frames the C++ side
    // plays on its virtual clock.
    public static class PauseReplayTests
    {
        static readonly List<GameObject> s_Made = new List<GameObject>();
        static PauseController s_Pause;
        static GameObject s_Level;

        static GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            s_Made.Add(made);
            return made;
        }

        static void Near(float expected, float actual, string what)
        {
            if (Mathf.Abs(expected - actual) > 0.001f)
                throw new CheckFailed(what + ": expected " + expected.ToString("R") + " but was " + actual.ToString("R"));
        }

        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            Near(expected.x, actual.x, what + " x");
            Near(expected.y, actual.y, what + " y");
            Near(expected.z, actual.z, what + " z");
        }

        static void Same(Quaternion expected, Quaternion actual, string what)
        {
            Check.True(Mathf.Abs(Quaternion.Dot(expected, actual)) > 0.99999f, what + ": " + expected + " against " + actual);
        }

        static void ResetShared()
        {
            foreach (Type type in new[] { typeof(PauseController), typeof(CharacterAnimator) })
                foreach (System.Reflection.FieldInfo field in type.GetFields(System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Static))
                    if (!field.IsLiteral && !field.IsInitOnly)
                        field.SetValue(null, field.FieldType.IsValueType ? Activator.CreateInstance(field.FieldType) : null);
            RotationDynamics.word772 = null;
            RotationDynamics.word775 = null;
            LevelManager.word566 = null;
            LevelManager.value684 = 0;
            LevelManager.flag625 = LevelManager.flag633 = false;
            GameGlobals.paused = GameGlobals.runEnded = false;
            GameGlobals.flag81 = GameGlobals.flag77 = GameGlobals.flag63 = GameGlobals.flag64 = false;
            GameGlobals.value60 = GameGlobals.value61 = 0;
            GameGlobals.levelResultValue = null;
            FollowTransform.value548 = FollowTransform.value549 = FollowTransform.value550 = 0;
            RecordingAnimator.calls.Clear();
            PauseMessageRecorder.heard.Clear();
            Time.timeScale = 1;
        }

        public static void Clear()
        {
            foreach (GameObject made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            ResetShared();
            s_Pause = null;
            s_Level = null;
        }

        // The scene the pause screen needs; it starts in the next frame.
        public static void Build()
        {
            ResetShared();
            Make(GameLiterals.pauseBodyObject);
            Make(GameLiterals.rigRecordedObjectName).AddComponent<PauseMessageRecorder>();
            Make(GameLiterals.pauseAttachedPartObject);
            Make(GameLiterals.rearStrutObjectName).transform.localEulerAngles = new Vector3(5, 30, 0);
            Make(GameLiterals.frontStrutObjectName).transform.localPosition = new Vector3(1, 0, 2);
            Make(GameLiterals.animatorObjectName).AddComponent<RecordingAnimator>();
            GameObject replayCamera = Make(GameLiterals.pauseReplayCameraObject);
            replayCamera.AddComponent<Camera>();
            Make(GameLiterals.hudPlayCameraRigObject).AddComponent<Camera>();
            Make(GameLiterals.levelLightObjectName).AddComponent<Light>();
            Make(GameLiterals.pauseTargetObjectName).AddComponent<PauseMessageRecorder>();
            s_Level = Make(GameLiterals.levelObjectName);
            s_Level.AddComponent<PauseMessageRecorder>();
            Make(GameLiterals.pauseControlsPanelObject);
            Make(GameLiterals.pauseReplayPlayObject).AddComponent<UIAtlasSprite>();
            Make(GameLiterals.pauseSlowMotionObject).AddComponent<UIAtlasSprite>();
            Make(GameLiterals.pauseRewindObject).AddComponent<UIEventCallbacks>();
            Make(GameLiterals.pauseForwardObject);
            GameObject bank = Make("BankPivot");
            bank.transform.localEulerAngles = new Vector3(10, 20, 0);
            RotationDynamics.word772 = bank.transform;
            RotationDynamics.word775 = Make("BodyModel").transform;
            LevelManager.word566 = Make("LevelParticles").AddComponent<ParticleSystem>();
            s_Pause = Make(GameLiterals.levelMarkerObjectName).AddComponent<PauseController>();
            GameGlobals.runEnded = true;
        }

        public static void HeldButtons()
        {
            Paused(20);
            GameObject.Find(GameLiterals.pauseForwardObject).SendMessage("OnPress", true);
            Check.True(s_Pause.fastForwarding && PauseController.flag917, "fast forward held by its button");
            GameObject.Find(GameLiterals.pauseForwardObject).SendMessage("OnPress", false);
            Check.True(!s_Pause.fastForwarding && !PauseController.flag917, "and released");
            GameObject.Find(GameLiterals.pauseRewindObject).SendMessage("OnPress", true);
            Check.True(s_Pause.rewinding && PauseController.flag917, "rewind held by its button");
            GameObject.Find(GameLiterals.pauseRewindObject).SendMessage("OnPress", false);
            Check.True(!s_Pause.rewinding && !PauseController.flag917, "and released");
        }

        public static void CheckSetUp()
        {
            Check.True(s_Pause.sequenceIdle, "idle after set-up");
            Check.True(PauseController.word911 != null && PauseController.word911.Count == 0, "an empty record list");
            Check.Equal(0, PauseController.word912, "next record index");
            Check.True(!s_Pause.replayCameraObject.active && !s_Pause.replayCameraObject.camera.enabled, "replay camera off");
            Check.True(s_Pause.characterAnimator is RecordingAnimator, "the rider's animator");
            Check.Equal(0.9f, s_Pause.replayTimeScale, "replay speed");
            Check.Equal(0.4f, s_Pause.slowMotionTimeScale, "slow motion speed");
        }

        // --- records ---

        static string[] Fields(int index)
        {
            string[] f = new string[PauseController.kRecordFieldCount];
            string[] values = {
                index.ToString(), "2", "3", "0", "0.7071068", "0", "0.7071068", "15", "0.7071068", "0", "0", "0.7071068",
                "20", "0.5", "0.7", "3", "4", "5", "", GameLiterals.recordPlaceholder, GameLiterals.logNoneText,
                GameLiterals.logNoneText, GameLiterals.recordPlaceholder,
            };
            Array.Copy(values, f, values.Length);
            for (int i = 23; i <= 35; i++)
                f[i] = (i % 2 == 0) ? "True" : "False";
            f[36] = "12";
            f[37] = f[38] = "False";
            f[39] = "7"; f[40] = "8"; f[41] = "9";
            f[42] = "0"; f[43] = "0"; f[44] = "0.7071068"; f[45] = "0.7071068";
            f[46] = "False";
            return f;
        }

        static string Join(string[] fields) { return string.Join(GameLiterals.recordSeparator, fields); }

        static void Records(int count)
        {
            PauseController.word911 = new DynamicArray();
            for (int i = 0; i < count; i++)
                ((IList)PauseController.word911).Add(Join(Fields(i)));
        }

        // The state the pause sequence leaves: records fixed, replay ready, view standing.
        static void Paused(int count)
        {
            Records(count);
            PauseController.word914 = count - 2;
            PauseController.flag916 = true;
            PauseController.flag917 = false;
            s_Pause.playing = false;
            GameGlobals.paused = true;
            s_Pause.frameIndex = 0;
        }

        static void Playing(int count)
        {
            Paused(count);
            PauseController.flag917 = true;
            s_Pause.playing = true;
        }

        public static void RecordFieldsLand()
        {
            Playing(6);
            s_Pause.frameIndex = 2;
            s_Pause.UpdatePauseState();
            Near(new Vector3(2, 2, 3), GameObject.Find(GameLiterals.pauseBodyObject).transform.position, "body position");
            Same(Quaternion.Euler(0, 90, 0), GameObject.Find(GameLiterals.pauseBodyObject).transform.rotation, "body rotation");
            Near(new Vector3(10, 20, 15), RotationDynamics.word772.localEulerAngles, "bank: z from the record, x and y kept");
            Same(Quaternion.Euler(90, 0, 0), RotationDynamics.word775.rotation, "model rotation");
            Near(new Vector3(20, 30, 0), GameObject.Find(GameLiterals.rearStrutObjectName).transform.localEulerAngles, "pitch part: x only");
            Near(new Vector3(1, 0.5f, 2), GameObject.Find(GameLiterals.frontStrutObjectName).transform.localPosition, "height part: y only");
            Near(0.7f, CharacterAnimator.value470, "value470");
            Near(3, LevelManager.value684, "value684");
            Near(4, GameGlobals.value60, "value60");
            Near(5, GameGlobals.value61, "value61");
            bool[] expected = { CharacterAnimator.flag475, LevelManager.flag625, CharacterAnimator.flag490, CharacterAnimator.flag491,
                                CharacterAnimator.flag483, CharacterAnimator.flag484, CharacterAnimator.flag485, CharacterAnimator.flag497,
                                CharacterAnimator.flag498, CharacterAnimator.flag500, CharacterAnimator.flag502, CharacterAnimator.flag503,
                                CharacterAnimator.flag505 };
            for (int i = 0; i < expected.Length; i++)
                Check.Equal((i + 23) % 2 == 0, expected[i], "flag of field " + (i + 23));
            Near(12, LevelManager.word566.emissionRate, "emission from field 36");
            Transform second = GameObject.Find(GameLiterals.rigRecordedObjectName).transform;
            Near(new Vector3(7, 8, 9), second.position, "second body position");
            Same(Quaternion.Euler(0, 0, 90), second.rotation, "second body rotation");
            Check.True(!LevelManager.flag633, "flag633 from field 46");
            Transform attached = GameObject.Find(GameLiterals.pauseAttachedPartObject).transform;
            Near(Vector3.zero, attached.localPosition, "attached part at its parent's place");
            Check.Equal(3, s_Pause.frameIndex, "one record, one step on");
            Check.Equal(0, RecordingAnimator.calls.Count, "no call recorded, none made while the replay runs");

            // Field 46 set: the attached part takes the second body's pose.
            string[] f = Fields(3);
            f[46] = "true ";
            PauseController.word911[3] = Join(f);
            s_Pause.UpdatePauseState();
            Check.True(LevelManager.flag633, "field 46 read without regard to case or white space");
            Near(new Vector3(7, 8, 9), attached.position, "attached part on the second body");
            Same(Quaternion.Euler(0, 0, 90), attached.rotation, "attached part turned as the second body");
        }

        // Each row: kind, clip, wrap text, value text; the call made (or "" for none).
        static readonly string[][] kCallRows = {
            new[] { "1", "ClipA", "Once", "0.5", "Play1 ClipA 1 0.5" },
            new[] { "2", "ClipA", "Loop", "0.5", "Play3 ClipA 2 0.5" },
            new[] { "3", "ClipA", "Loop", "1.5", "Play4 ClipA 2 1.5" },
            new[] { "4", "ClipA", "Loop", "-1", "Play5 ClipA 2 -1" },
            new[] { "5", "ClipA", "Once", "0.25", "Play6 ClipA 1 0.25" },
            new[] { "6", "ClipA", "Once", "0.25", "Play7 ClipA 1 0.25" },
            new[] { "7", "ClipA", "Loop", "0.25", "Play9 ClipA 2 0.25" },
            new[] { "8", "ClipA", "Loop", "0.25", "Play10 ClipA 2 0.25" },
            new[] { "9", "ClipA", "Once", "0.1", "Set1 ClipA 1 0.1" },
            new[] { "10", "ClipA", "Once", "-", "Play11 ClipA 1" },
            new[] { "11", "ClipA", "-", "0.75", "Set2 ClipA 0.75" },
            new[] { "12", "ClipA", "Loop", "0.9", "Play12 ClipA 2 0.9" },
            new[] { "13", "BaseLoop", "-", "-", "Set3" },
            new[] { "14", "ClipA", "-", "2", "Set4 ClipA 2" },
            // The wrap mode keeps its last value when the text is neither name.
            new[] { "1", "ClipB", "ClampForever", "1", "Play1 ClipB 2 1" },
            new[] { "15", "ClipA", "Loop", "1", "" },
            new[] { "0", "ClipA", "Loop", "1", "" },
            // No clip: the wrap mode is still taken, nothing is called.
            new[] { "1", GameLiterals.recordPlaceholder, "Once", "1", "" },
            new[] { "1", "ClipC", "ClampForever", "1", "Play1 ClipC 1 1" },
            // A call whose number was not recorded is made only by the kinds that take none.
            new[] { "14", "ClipA", "-", "-", "" },
        };

        public static void AnimationCallKinds()
        {
            Playing(40);
            foreach (string[] row in kCallRows)
            {
                string[] f = Fields(s_Pause.frameIndex);
                f[18] = row[0]; f[19] = row[1]; f[20] = row[2]; f[21] = row[3]; f[22] = row[0];
                PauseController.word911[s_Pause.frameIndex] = Join(f);
                RecordingAnimator.calls.Clear();
                s_Pause.UpdatePauseState();
                string made = RecordingAnimator.calls.Count > 0 ? RecordingAnimator.calls[0] : "";
                Check.Equal(row[4], made, "kind " + row[0] + " " + row[1] + " " + row[2] + " " + row[3]);
                Check.True(RecordingAnimator.calls.Count <= 1, "one call per record");
                Near(float.Parse(row[0]), s_Pause.animationCallKind, "the kind kept");
            }
        }

        public static void StandingReplayReturnsToTheBaseLoop()
        {
            Paused(20);
            string[] f = Fields(0);
            f[18] = f[22] = "1"; f[19] = "ClipA"; f[20] = "Once"; f[21] = "1";
            PauseController.word911[0] = Join(f);
            s_Pause.UpdatePauseState();
            Check.Equal("Set3", string.Join(",", RecordingAnimator.calls.ToArray()), "the recorded call is not made while the replay stands");
            RecordingAnimator.calls.Clear();
            PauseController.flag917 = true;
            s_Pause.UpdatePauseState();
            Check.Equal("", string.Join(",", RecordingAnimator.calls.ToArray()), "running, a record without a call calls nothing");
        }

        public static void FirstTenRecordsThenTheViewHolds()
        {
            Paused(30);
            for (int step = 0; step < 15; step++)
                s_Pause.UpdatePauseState();
            Check.Equal(10, s_Pause.frameIndex, "ten records shown");
            Near(9, GameObject.Find(GameLiterals.pauseBodyObject).transform.position.x, "the tenth record stays in view");
            GameGlobals.value60 = GameGlobals.value61 = 7;
            s_Pause.UpdatePauseState();
            Check.True(GameGlobals.value60 == 0 && GameGlobals.value61 == 0, "the spins read 0 while no record is applied");

            // Fewer than three records: nothing at all.
            Paused(2);
            GameObject.Find(GameLiterals.pauseBodyObject).transform.position = new Vector3(-1, -1, -1);
            s_Pause.UpdatePauseState();
            Check.Equal(0, s_Pause.frameIndex, "no step with two records");
            Near(new Vector3(-1, -1, -1), GameObject.Find(GameLiterals.pauseBodyObject).transform.position, "nothing applied");

            // A pause in the ride (the run not over) replays as well; without a pause that made
            // the replay ready, nothing.
            Paused(30);
            GameGlobals.runEnded = false;
            s_Pause.UpdatePauseState();
            Check.Equal(1, s_Pause.frameIndex, "the replay acts in the ride too");
            PauseController.flag916 = false;
            s_Pause.UpdatePauseState();
            Check.Equal(1, s_Pause.frameIndex, "the replay acts only while a pause has made it ready");
            GameGlobals.runEnded = true;
        }

        public static void ReplayStateMessagesOnlyOnChange()
        {
            Playing(10);
            string[] pattern = { "False", "True", "True", "False", "False" };
            for (int i = 0; i < pattern.Length; i++)
            {
                string[] f = Fields(i);
                f[37] = pattern[i];
                f[38] = pattern[(i + 1) % pattern.Length];
                PauseController.word911[i] = Join(f);
                s_Pause.UpdatePauseState();
            }
            Check.Equal(string.Join(",", new[] {
                GameLiterals.levelObjectName + " " + GameLiterals.pauseReplayStateBOnMessage,
                GameLiterals.levelObjectName + " " + GameLiterals.pauseReplayStateAOnMessage,
                GameLiterals.levelObjectName + " " + GameLiterals.pauseReplayStateBOffMessage,
                GameLiterals.levelObjectName + " " + GameLiterals.pauseReplayStateAOffMessage,
            }), string.Join(",", PauseMessageRecorder.heard.ToArray()), "one message per change");
            Check.True(!GameGlobals.flag63 && !GameGlobals.flag64, "both states off at the end");
        }

        // Each row: rewinding, fast forwarding, slow motion, start index; index after, flag917
        // after, emission.
        public static void AdvanceRulesAndEmission()
        {
            object[][] rows = {
                new object[] { false, false, false, 5, 6, true, 12f },
                new object[] { true, false, false, 11, 2, true, 0f },
                new object[] { true, false, false, 10, 11, true, 0f },
                new object[] { false, true, false, 33, 39, true, 0f },
                new object[] { false, true, false, 34, 35, true, 0f },
                new object[] { false, false, true, 5, 6, true, 0f },
            };
            foreach (object[] row in rows)
            {
                Playing(42);
                s_Pause.rewinding = (bool)row[0];
                s_Pause.fastForwarding = (bool)row[1];
                PauseController.flag933 = (bool)row[2];
                s_Pause.frameIndex = (int)row[3];
                s_Pause.UpdatePauseState();
                string what = "rewind " + row[0] + " forward " + row[1] + " slow " + row[2] + " from " + row[3];
                Check.Equal((int)row[4], s_Pause.frameIndex, what + ": index");
                Check.Equal((bool)row[5], PauseController.flag917, what + ": running");
                Near((float)row[6], LevelManager.word566.emissionRate, what + ": emission");
            }

            // Fast forward held on a standing replay starts it.
            Paused(42);
            s_Pause.frameIndex = 12;
            s_Pause.ReplayFastForward(true);
            s_Pause.UpdatePauseState();
            Check.True(PauseController.flag917 && s_Pause.frameIndex == 18, "fast forward runs the replay");
            // The end of the usable records: the replay holds.
            Playing(12);
            s_Pause.frameIndex = 10;
            s_Pause.UpdatePauseState();
            Check.Equal(10, s_Pause.frameIndex, "no step at the usable count");
        }

        static string Sprite(string objectName) { return GameObject.Find(objectName).GetComponent<UIAtlasSprite>().spriteName; }

        public static void Buttons()
        {
            Paused(30);
            s_Pause.frameIndex = 27;
            s_Pause.ReplayPlay();
            Check.Equal("StopAndCrossFade", string.Join(",", RecordingAnimator.calls.ToArray()), "play at the end restarts the rider");
            Check.Equal(0, s_Pause.frameIndex, "play at the end starts from the first record");
            Check.True(PauseController.flag917 && s_Pause.playing, "running by play");
            Check.Equal(0.9f, Time.timeScale, "replay speed");
            Check.Equal(GameLiterals.pauseReplayRunningSprite, Sprite(GameLiterals.pauseReplayPlayObject), "play sprite");
            RecordingAnimator.calls.Clear();
            s_Pause.frameIndex = 5;
            Time.timeScale = 0.5f;
            s_Pause.ReplayPlay();
            Check.True(s_Pause.frameIndex == 5 && Time.timeScale == 0.5f, "play is ignored while playing");

            s_Pause.ReplayStop();
            Check.True(!PauseController.flag917 && !s_Pause.playing, "stopped");
            Check.Equal(GameLiterals.pauseReplayPlayObject, Sprite(GameLiterals.pauseReplayPlayObject), "stop sprite");
            Check.Equal(0.5f, Time.timeScale, "stop keeps the time scale");
            s_Pause.frameIndex = 4;
            s_Pause.ReplayPlay();
            Check.Equal(4, s_Pause.frameIndex, "play in the middle goes on from there");
            Check.Equal(0, RecordingAnimator.calls.Count, "and leaves the rider");
            s_Pause.ReplayStop();
            s_Pause.frameIndex = -3;
            s_Pause.ReplayPlay();
            Check.Equal(0, s_Pause.frameIndex, "a negative index starts from the first record");
            s_Pause.ReplayStop();

            s_Pause.ToggleSlowMotion();
            Check.True(PauseController.flag933 && Time.timeScale == 0.4f, "slow motion on");
            Check.Equal(GameLiterals.pauseSlowMotionOnSprite, Sprite(GameLiterals.pauseSlowMotionObject), "slow motion sprite");
            s_Pause.ReplayPlay();
            Check.True(Time.timeScale == 0.9f && PauseController.flag933, "play sets 0.9 even in slow motion");
            Check.Equal(GameLiterals.pauseSlowMotionOnSprite, Sprite(GameLiterals.pauseSlowMotionObject), "the sprite still says slow motion");
            s_Pause.ReplayRewind(true);
            Check.True(s_Pause.rewinding && PauseController.flag917, "rewind held");
            s_Pause.ReplayRewind(false);
            Check.True(!s_Pause.rewinding && Time.timeScale == 0.4f && PauseController.flag917, "released: slow motion's speed, play keeps running");
            s_Pause.ToggleSlowMotion();
            Check.True(!PauseController.flag933 && Time.timeScale == 0.9f, "slow motion off");
            Check.Equal(GameLiterals.pauseSlowMotionObject, Sprite(GameLiterals.pauseSlowMotionObject), "slow motion sprite back");

            s_Pause.ReplayStop();
            s_Pause.ReplayFastForward(true);
            Check.True(s_Pause.fastForwarding && PauseController.flag917, "fast forward held");
            s_Pause.ReplayFastForward(false);
            Check.True(!s_Pause.fastForwarding && !PauseController.flag917 && Time.timeScale == 0.9f, "released without play: the replay stops");

            s_Pause.ToggleSlowMotion();
            s_Pause.ReplayPlay();
            s_Pause.frameIndex = 9;
            RecordingAnimator.calls.Clear();
            Time.timeScale = 0.4f;
            s_Pause.ReplayToStart();
            Check.True(!PauseController.flag917 && !PauseController.flag933 && !s_Pause.playing, "back to the start clears the flags");
            Check.Equal(0, s_Pause.frameIndex, "first record");
            Check.Equal("StopAndCrossFade", string.Join(",", RecordingAnimator.calls.ToArray()), "the rider restarts");
            Check.Equal(GameLiterals.pauseReplayPlayObject, Sprite(GameLiterals.pauseReplayPlayObject), "play sprite back");
            Check.Equal(GameLiterals.pauseSlowMotionObject, Sprite(GameLiterals.pauseSlowMotionObject), "slow motion sprite back");
            Check.Equal(0.4f, Time.timeScale, "the time scale stays");
        }

        // Damaged records: short, a number that is none, a flag that is none. Each is skipped
        // whole and the index moves on; the C++ side counts the warnings.
        public static void DamagedRecordsAreSkipped()
        {
            Playing(12);
            Transform body = GameObject.Find(GameLiterals.pauseBodyObject).transform;
            PauseController.word911[1] = "1|2|3";
            string[] f = Fields(2);
            f[13] = "high";
            PauseController.word911[2] = Join(f);
            f = Fields(3);
            f[30] = "perhaps";
            PauseController.word911[3] = Join(f);
            f = Fields(4);
            f[18] = f[22] = "one"; f[19] = "ClipA";
            PauseController.word911[4] = Join(f);
            s_Pause.UpdatePauseState();
            Near(0, body.position.x, "record 0 applied");
            for (int i = 1; i <= 4; i++)
            {
                GameGlobals.value61 = -1;
                s_Pause.UpdatePauseState();
                Near(0, body.position.x, "record " + i + " skipped");
                Near(-1, GameGlobals.value61, "record " + i + ": nothing of it applied");
                Check.Equal(i + 1, s_Pause.frameIndex, "record " + i + ": the index advances");
            }
            Check.Equal(0, RecordingAnimator.calls.Count, "no call from a damaged record");
            s_Pause.UpdatePauseState();
            Near(5, body.position.x, "the next good record applies");
        }

        public static void RewindDamaged()
        {
            // Back over the damaged records: the warning is not repeated within the pause.
            s_Pause.frameIndex = 1;
            s_Pause.UpdatePauseState();
        }

        // --- the sequences, over frames ---

        public static void Pause() { s_Pause.StartCoroutine_Auto(s_Pause.PauseRoutine()); }
        public static void Resume() { s_Pause.StartCoroutine_Auto(s_Pause.ResumeRoutine()); }
        public static void FillRecords(int count) { Records(count); }
        public static void SetTimeScale(float scale) { Time.timeScale = scale; }
        public static void SetResult(string clip) { GameGlobals.levelResultValue = clip; }
        public static void InTheRide() { GameGlobals.runEnded = false; }

        static string B(bool value) { return value ? "1" : "0"; }

        // The state a timeline checks, as one line.
        public static string State()
        {
            Transform attached = GameObject.Find(GameLiterals.pauseAttachedPartObject).transform;
            return "replay=" + B(s_Pause.replayCameraObject.active) + B(s_Pause.replayCameraObject.camera.enabled) +
                   " play=" + B(GameObject.Find(GameLiterals.hudPlayCameraRigObject).camera.enabled) +
                   " light=" + B(GameObject.Find(GameLiterals.levelLightObjectName).light.enabled) +
                   " paused=" + B(GameGlobals.paused) + " ready=" + B(PauseController.flag916) + " running=" + B(PauseController.flag917) +
                   " idle=" + B(s_Pause.sequenceIdle) + " recording=" + B(GameGlobals.flag81) + " flag77=" + B(GameGlobals.flag77) +
                   " shown=" + B(s_Pause.controlsShown) + " usable=" + PauseController.word914 + " index=" + s_Pause.frameIndex +
                   " scale=" + Time.timeScale.ToString("0.##", System.Globalization.CultureInfo.InvariantCulture) +
                   " attached=" + B(attached.localPosition == Vector3.zero && attached.localEulerAngles == Vector3.zero);
        }

        public static string Heard()
        {
            return string.Join(",", PauseMessageRecorder.heard.FindAll(heard => heard != "Set3").ToArray());
        }

        public static string BaseLoopCalls() { return RecordingAnimator.calls.FindAll(call => call == "Set3").Count.ToString(); }

        public static void SetRecording(bool on) { GameGlobals.flag81 = on; }
        public static void MoveAttachedPart() { GameObject.Find(GameLiterals.pauseAttachedPartObject).transform.localPosition = new Vector3(1, 1, 1); }
        public static void SetSprites()
        {
            GameObject.Find(GameLiterals.pauseReplayPlayObject).GetComponent<UIAtlasSprite>().spriteName = "Other";
            GameObject.Find(GameLiterals.pauseSlowMotionObject).GetComponent<UIAtlasSprite>().spriteName = "Other";
        }
        public static string Sprites() { return Sprite(GameLiterals.pauseReplayPlayObject) + " " + Sprite(GameLiterals.pauseSlowMotionObject); }

        // The panel tweens launched since the registry was last cleared: "y time ease" each.
        public static void ClearTweens() { TweenEngine.registry.Clear(); }
        public static string Tweens()
        {
            List<string> rows = new List<string>();
            for (int i = TweenEngine.registry.Count - 1; i >= 0; i--)
            {
                Hashtable args = (Hashtable)TweenEngine.registry[i];
                GameObject target = args["object"] as GameObject;
                rows.Add((target != null ? target.name : "?") + " y=" + args[GameLiterals.tweenYArg] + " " + args[GameLiterals.hudTweenTimeArg] + " " +
                         args[GameLiterals.hudTweenEaseArg] + " local=" + args[GameLiterals.hudTweenIsLocalArg] + " " + args[GameLiterals.hudTweenSpaceArg]);
            }
            return string.Join(",", rows.ToArray());
        }
        public static void ShowControls() { s_Pause.SlidePauseIn(); }
        public static void FlagsForTouch()
        {
            PauseController.flag916 = true;
            GameGlobals.paused = true;
        }
        public static void SetOrbit(float angle, float distance) { FollowTransform.value548 = angle; FollowTransform.value549 = distance; }
        public static string Orbit()
        {
            System.Globalization.CultureInfo c = System.Globalization.CultureInfo.InvariantCulture;
            return FollowTransform.value548.ToString("0.###", c) + " " + FollowTransform.value549.ToString("0.###", c) + " " +
                   FollowTransform.value550.ToString("0.###", c);
        }
        public static string Timer()
        {
            return B(s_Pause.hideTimerArmed) + " " + s_Pause.hideDeadline.ToString("0.###", System.Globalization.CultureInfo.InvariantCulture) +
                   " shown=" + B(s_Pause.controlsShown);
        }
        // Each row: x, y (screen pixels, y from the bottom), phase, touches down; the orbit after.
        // The screen is 960 x 640; the drag starts from angle 10 and distance 2.
        static readonly object[][] kOrbitRows = {
            new object[] { 500f, 400f, TouchPhase.Began, 1, "10 2 0" },
            new object[] { 480f, 380f, TouchPhase.Moved, 1, "20 2.5 2" },
            new object[] { 480f, 380f, TouchPhase.Stationary, 1, "20 2.5 2" },
            new object[] { 400f, 300f, TouchPhase.Moved, 2, "20 2.5 2" },
            new object[] { 500f, 100f, TouchPhase.Moved, 1, "20 2.5 2" },
            new object[] { 500f, 161f, TouchPhase.Moved, 1, "10 5 4" },
            new object[] { 700f, 600f, TouchPhase.Moved, 1, "-90 0.4 0.32" },
            new object[] { 500f, 400f, TouchPhase.Ended, 1, "-90 0.4 0.32" },
            new object[] { 500f, 100f, TouchPhase.Began, 1, "-90 0.4 0.32" },
        };

        public static void OrbitDragTable()
        {
            s_Pause.dragArea = new Rect(0, 0, 960, 640 - 160);
            SetOrbit(10, 2);
            FollowTransform.value550 = 0;
            foreach (object[] row in kOrbitRows)
            {
                s_Pause.OrbitDrag(new Vector2((float)row[0], (float)row[1]), (TouchPhase)row[2], (int)row[3]);
                Check.Equal((string)row[4], Orbit(), "touch " + row[0] + "," + row[1] + " " + row[2] + " of " + row[3]);
            }
            Near(540, s_Pause.touchPoint.y, "the last touch in GUI coordinates, y from the top");
        }

        // Each row: touches, controls shown, timer armed, paused; shown, armed after.
        public static void ControlRules()
        {
            object[][] rows = {
                new object[] { 0, true, false, true, true, true },
                new object[] { 2, false, true, true, true, false },
                new object[] { 1, false, true, false, false, false },
                new object[] { 1, true, true, true, true, false },
                new object[] { 0, false, false, true, false, false },
            };
            foreach (object[] row in rows)
            {
                s_Pause.controlsShown = (bool)row[1];
                s_Pause.hideTimerArmed = (bool)row[2];
                GameGlobals.paused = (bool)row[3];
                s_Pause.UpdateControls((int)row[0]);
                string what = row[0] + " touches, shown " + row[1] + ", armed " + row[2] + ", paused " + row[3];
                Check.Equal((bool)row[4], s_Pause.controlsShown, what + ": shown");
                Check.Equal((bool)row[5], s_Pause.hideTimerArmed, what + ": armed");
            }
        }

        public static float GameTime() { return Time.time; }

        // --- the link ---

        static WheelSuspension s_Wheel;
        static ParentComponentLink s_Link;

        // A wheel carrier (inactive, so that the suspension's own frame work stays out) with the
        // link on a child; without the suspension when asked.
        public static void BuildLink(bool withSuspension)
        {
            GameObject carrier = Make("WheelCarrier");
            carrier.active = false;
            s_Wheel = withSuspension ? carrier.AddComponent<WheelSuspension>() : null;
            GameObject child = Make("WheelContact");
            child.transform.parent = carrier.transform;
            child.active = false;
            s_Link = child.AddComponent<ParentComponentLink>();
            s_Link.FindParentComponent();
        }

        public static void LinkForwards()
        {
            Check.Equal(s_Wheel, s_Link.bodyOrientation, "the parent's suspension");
            // Armed (the wheel has found ground): contact begins, then ends.
            s_Wheel.grounded = true;
            s_Wheel.landed = true;
            s_Wheel.targetOffset = 0.1f;
            s_Link.RunSteps2();
            Check.True(s_Wheel.contact, "RunSteps2 sets the contact");
            s_Link.RunSteps1();
            Check.True(!s_Wheel.contact, "RunSteps1 clears it");
            Check.True(!s_Wheel.grounded && !s_Wheel.landed && s_Wheel.targetOffset == s_Wheel.restOffset, "and resets the armed wheel");

            // Not armed: only the contact changes.
            s_Wheel.landed = true;
            s_Wheel.targetOffset = 0.1f;
            s_Link.RunSteps2();
            s_Link.RunSteps2();
            Check.True(s_Wheel.contact && s_Wheel.landed && s_Wheel.targetOffset == 0.1f, "two RunSteps2: the contact set once, nothing else");
            s_Link.RunSteps1();
            Check.True(!s_Wheel.contact && s_Wheel.landed && s_Wheel.targetOffset == 0.1f, "RunSteps1 without ground: no reset");
        }

        public static void LinkWithoutSuspension()
        {
            Check.True(s_Link.bodyOrientation == null, "no suspension found");
            s_Link.RunSteps2();
            s_Link.RunSteps1();
        }
    }
}
