// What the level's partners were asked, in order, one entry per call.
using System;
using System.Collections.Generic;
using System.Globalization;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class SequenceJournal
    {
        public static readonly List<string> entries = new List<string>();

        public static void Add(string entry) { entries.Add(entry); }

        public static bool Has(string entry) { return entries.Contains(entry); }

        public static int Count(string entry)
        {
            int count = 0;
            foreach (string e in entries)
                if (e == entry)
                    count++;
            return count;
        }

        public static string Text() { return string.Join(" | ", entries.ToArray()); }
    }

    // The level manager without its set-up and its ticks: the fixture fills the references and
    // drives the flags instead.
    public class SequenceLevelManager : LevelManager
    {
        public override void SetupLevel() {}
        public override void UpdateLevelFlags() {}
        public override void UpdateSteeringAndForces() {}
    }

    public class RiderProbe : CharacterAnimator
    {
        public override void SetupAnimator() {}
        public override void NameObject() {}
        public override void UpdateCharacterAnimation() {}
        public override void PlayStateClip1(string state, WrapMode wrap, float speed)
        {
            SequenceJournal.Add("clip1 " + state + " " + (int)wrap + " " + speed.ToString(CultureInfo.InvariantCulture));
        }
        public override void PlayStateClip7(string state, WrapMode wrap, float fade)
        {
            SequenceJournal.Add("clip7 " + state + " " + (int)wrap + " " + fade.ToString(CultureInfo.InvariantCulture));
        }
        public override System.Collections.IEnumerator StopAndCrossFadeRoutine()
        {
            SequenceJournal.Add("crossfade");
            yield break;
        }
    }

    public class HudProbe : HudController
    {
        public override void ShowHudWarning(float angle, bool shown) { SequenceJournal.Add("warning " + angle + " " + shown); }
        public override void ResetHudEffects() { SequenceJournal.Add("hud effects"); }
        public override void ResetHud() { SequenceJournal.Add("hud reset"); }
        // The level's tests have no heads-up display to lay out or steer.
        public override void LayoutHudForScreen() {}
        public override void UpdateHud() {}
    }

    public class PoseProbe : BodyPoseReset
    {
        // The sequences' level has no second body on a pose marker.
        public override void RestorePose() {}
        public override void ParkBody() { SequenceJournal.Add("park"); }
        public override void LaunchBody(Vector3 velocity, Vector3 angularVelocity) { SequenceJournal.Add("launch"); }
    }

    public class EmitterProbe : ParticleEmitterSwitch
    {
        // The sequences' level has no effect objects to find at start-up.
        public override void SetEmission1() {}
        public override void SetEmission2() { SequenceJournal.Add("emission 2"); }
        public override void SetEmission4() { SequenceJournal.Add("emission 4"); }
        public override void SetEmission5() { SequenceJournal.Add("emission 5"); }
    }

    // Receives every message the sequences send by name.
    public class MessageProbe : MonoBehaviour
    {
        void Note(string message) { SequenceJournal.Add(gameObject.name + "." + message); }
        public void OnRunStart() { Note(GameLiterals.startMessage); }
        public void ResetOffsets() { Note(GameLiterals.resetMessage); }
        public void OnRunResetAll() { Note(GameLiterals.resetAllMessage); }
        public void OnRunGo() { Note(GameLiterals.goMessage); }
        public void OnTrackingStop() { Note(GameLiterals.trackingStopMessage); }
        public void OnTrackingResume() { Note(GameLiterals.trackingResumeMessage); }
        public void OnRunEnd() { Note(GameLiterals.runEndMessage); }
        public void OnRunResult() { Note(GameLiterals.runResultMessage); }
    }

    // The level's sequences and records on a level manager whose references the fixture fills;
    // the C++ side runs the frames on the virtual clock between the steps.
    public static class LevelSequenceTests
    {
        static SequenceLevelManager s_Manager;
        static AudioController s_Audio;
        static readonly Vector3 kStart = new Vector3(0, 0.8f, 0);
        static readonly Vector3 kMarker = new Vector3(0, 0, 5);
        static readonly Vector3 kPlacement = new Vector3(2, 1, 30);

        static UITextWidget Label(string name, Transform parent)
        {
            return LevelScene.Make(name, parent).AddComponent<UITextWidget>();
        }

        static AudioClip Clip(string name) { return AudioClip.Create(name, 441000, 1, 44100, false, false); }

        static GameObject Probe(string name)
        {
            GameObject made = LevelScene.Make(name);
            made.AddComponent<MessageProbe>();
            return made;
        }

        // The level as its set-up leaves it: every reference filled, the optional objects present
        // with message probes, play begun and the result panel in its place.
        public static void MakeLevel()
        {
            SequenceJournal.entries.Clear();
            GameGlobals.soundSetting = 1;
            GameGlobals.musicSetting = 2;
            GameGlobals.levelStartedFlag = true;
            GameGlobals.languageName = GameLiterals.defaultLanguageName;
            GameGlobals.servicesIdPrefix = GameLiterals.servicesIdPrefixText;
            LevelManager.flag593 = true;
            LevelManager.flag630 = true;
            LevelManager.flag625 = true;

            GameObject bodyObject = LevelScene.Make(GameLiterals.levelObjectName);
            bodyObject.transform.position = kStart;
            bodyObject.AddComponent<Rigidbody>();
            bodyObject.AddComponent<BoxCollider>();
            bodyObject.rigidbody.isKinematic = true;
            SequenceLevelManager manager = bodyObject.AddComponent<SequenceLevelManager>();
            s_Manager = manager;
            manager.body = bodyObject.rigidbody;
            manager.bodyTransform = bodyObject.transform;
            manager.startPosition = manager.restartPosition = manager.sequencePosition = kStart;
            manager.startRotation = manager.restartRotation = manager.sequenceRotation = Quaternion.identity;
            manager.markerPosition = kMarker;
            manager.markerRotation = Quaternion.identity;
            manager.levelKey = "NextLevel";
            LevelManager.levelKeyPrefix = "NextLevel";
            manager.timeLimitB = 12000;
            manager.timeLimitD = 9000;
            manager.targetPoints = 5000;

            manager.characterAnimator = LevelScene.Make("RiderProbe").AddComponent<RiderProbe>();
            manager.hud = LevelScene.Make("HudProbe").AddComponent<HudProbe>();
            manager.bodyPoseReset = LevelScene.Make("PoseProbe").AddComponent<PoseProbe>();
            manager.emitterSwitch = LevelScene.Make("EmitterProbe").AddComponent<EmitterProbe>();
            manager.trailParticlesA = LevelScene.Make("TrailA").AddComponent<ParticleSystem>();
            manager.trailParticlesB = LevelScene.Make("TrailB").AddComponent<ParticleSystem>();
            GameObject ramp = LevelScene.Make("RampEffect");
            ramp.active = false;
            manager.rampEffect = ramp.AddComponent<PassBlitEffect>();
            manager.rampEffect.enabled = false;

            GameObject audio = LevelScene.Make("LevelAudioProbe");
            audio.active = false;
            s_Audio = audio.AddComponent<AudioController>();
            s_Audio.musicSource = audio.AddComponent<AudioSource>();
            s_Audio.effectSource = LevelScene.Make("LevelAudioLoop", audio.transform).AddComponent<AudioSource>();
            s_Audio.eventClip1 = Clip("Event1");
            s_Audio.eventClip2 = Clip("Event2");
            s_Audio.eventClip7 = Clip("Event7");
            s_Audio.eventClip8 = Clip("Event8");
            s_Audio.eventClip14 = Clip("Event14");
            audio.active = true;
            manager.audioController = s_Audio;

            GameObject ui = LevelScene.Make("SequenceUI");
            manager.scorePanel = LevelScene.Make(GameLiterals.scorePanelObjectName, ui.transform);
            manager.counterPanel = LevelScene.Make(GameLiterals.counterPanelObjectName, ui.transform);
            manager.scoreLabel = Label("ScoreLabel", manager.scorePanel.transform);
            manager.scoreTextLabel = Label("ScoreTextLabel", manager.scorePanel.transform);
            manager.pointsLabel = Label("PointsLabel", manager.counterPanel.transform);
            manager.multiplierLabel = Label("MultiplierLabel", manager.counterPanel.transform);
            GameObject result = LevelScene.Make(GameLiterals.resultPanelObjectName, ui.transform);
            manager.resultTitleLabel = Label("ResultTitle", result.transform);
            manager.resultValueLabel = Label("ResultValue", result.transform);
            GameObject hint = LevelScene.Make(GameLiterals.hintObjectName, ui.transform);
            hint.AddComponent<UIAtlasSprite>();

            manager.placementTarget = LevelScene.Make("PlacementTarget").transform;
            manager.placementTarget.position = kPlacement;
            manager.placementTarget.rotation = Quaternion.Euler(0, 90, 0);
            manager.sequenceAnchor = LevelScene.Make("SequenceAnchor").transform;
            manager.hideOnLaunch = LevelScene.Make("HideOnLaunch");
            manager.showOnLaunch = LevelScene.Make("ShowOnLaunch");
            manager.optionGroup = LevelScene.Make("OptionGroup");
            GameObject view = LevelScene.Make(GameLiterals.viewObjectName);
            manager.viewProjector = view.AddComponent<Projector>();
            manager.viewCamera = view.AddComponent<Camera>();
            LevelScene.Make(GameLiterals.startMarkerObjectName).transform.position = new Vector3(7, 7, 7);
            GameObject light = LevelScene.Make(GameLiterals.levelLightObjectName);
            light.AddComponent<Light>();

            foreach (string name in new[] { GameLiterals.trackingObjectName, GameLiterals.runStartObjectName, GameLiterals.resetObjectName1,
                                            GameLiterals.resetObjectName2, GameLiterals.resetObjectName3, GameLiterals.resetObjectName4,
                                            GameLiterals.resetObjectName5, GameLiterals.goObjectName, GameLiterals.levelRelayObjectName })
                Probe(name);

            RotationDynamics.word772 = LevelScene.Make("Pivot772").transform;
            RotationDynamics.word773 = LevelScene.Make("Pivot773").transform;
            RotationDynamics.word774 = LevelScene.Make("Pivot774").transform;
            RotationDynamics.word775 = LevelScene.Make("Pivot775").transform;
            RotationDynamics.word777 = LevelScene.Make("Pivot777").transform;
            foreach (Transform pivot in new[] { RotationDynamics.word772, RotationDynamics.word773, RotationDynamics.word774,
                                                RotationDynamics.word775, RotationDynamics.word777 })
                pivot.localRotation = Quaternion.Euler(10, 20, 30);
            CharacterAnimator.word467 = LevelScene.Make("Lean467");
            CharacterAnimator.word469 = LevelScene.Make("Spin469");
            CharacterAnimator.word467.transform.localEulerAngles = new Vector3(0, 45, 0);
            CharacterAnimator.word469.transform.localEulerAngles = new Vector3(0, 45, 0);
        }

        public static void Clear()
        {
            LevelScene.Clear();
            SequenceJournal.entries.Clear();
            s_Manager = null;
            s_Audio = null;
            ClearSounds();
            GameGlobals.choiceFlagA = GameGlobals.choiceFlagB = GameGlobals.choiceFlagC = GameGlobals.choiceFlagD = GameGlobals.choiceFlagE = false;
            GameGlobals.levelStartedFlag = GameGlobals.runEnded = GameGlobals.levelIntroFlag = GameGlobals.levelEndFlag = false;
            GameGlobals.flag37 = GameGlobals.flag74 = GameGlobals.flag76 = GameGlobals.flag81 = GameGlobals.optionOn1 = false;
            GameGlobals.highDetailDevice = GameGlobals.reservedFlag = false;
            GameGlobals.savedValue108 = GameGlobals.savedValue109 = GameGlobals.savedValue110 = GameGlobals.savedValue111 = 0;
            GameGlobals.languageName = null;
            GameGlobals.levelResultValue = null;
            GameGlobals.controlSetting = 0;
            ObjectLinker.flag239 = false;
            LevelManager.flag593 = LevelManager.flag625 = LevelManager.flag630 = LevelManager.flag632 = LevelManager.flag637 = false;
            LevelManager.flag633 = LevelManager.flag634 = LevelManager.flag635 = LevelManager.flag624 = false;
            LevelManager.value603 = 0;
            LevelManager.value622 = 0;
            LevelManager.value597 = 0;
            LevelManager.value685 = LevelManager.value686 = 0;
            LevelManager.levelKeyPrefix = null;
            TrickScorer.value1075 = TrickScorer.value1076 = TrickScorer.value1077 = 0;
            TrickScorer.flag1072 = false;
            TrickPad.flag1028 = TrickPad.flag1029 = false;
            CharacterAnimator.flag484 = CharacterAnimator.flag490 = CharacterAnimator.flag497 = CharacterAnimator.flag500 = false;
            CharacterAnimator.flag502 = CharacterAnimator.flag505 = false;
            RotationDynamics.word772 = RotationDynamics.word773 = RotationDynamics.word774 = RotationDynamics.word775 = RotationDynamics.word777 = null;
            CharacterAnimator.word467 = CharacterAnimator.word469 = null;
            PlayerPrefs.DeleteAll();
        }

        // The clip names of the one-shot sounds playing now.
        static string PlayedSounds()
        {
            List<string> names = new List<string>();
            foreach (Object found in Object.FindObjectsOfType(typeof(AudioSource)))
            {
                AudioSource source = (AudioSource)found;
                if (source.gameObject.name == "One shot audio" && source.clip != null)
                    names.Add(source.clip.name);
            }
            names.Sort();
            return string.Join(",", names.ToArray());
        }

        static void ClearSounds()
        {
            foreach (Object found in Object.FindObjectsOfType(typeof(AudioSource)))
                if (((AudioSource)found).gameObject.name == "One shot audio")
                    Object.DestroyImmediate(((AudioSource)found).gameObject);
        }

        static bool Near(Vector3 expected, Vector3 actual) { return (expected - actual).sqrMagnitude < 1e-3f; }

        // The angle between two rotations in degrees.
        static float Turn(Quaternion a, Quaternion b)
        {
            float dot = Math.Abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
            return 2 * (float)Math.Acos(Math.Min(1f, dot)) * (float)(180 / Math.PI);
        }

        static bool PivotsReset()
        {
            foreach (Transform pivot in new[] { RotationDynamics.word772, RotationDynamics.word773, RotationDynamics.word774, RotationDynamics.word775 })
                if (Turn(pivot.localRotation, Quaternion.identity) > 0.01f)
                    return false;
            return true;
        }

        // ---- Start of a run ----

        public static void StartRun()
        {
            MakeLevel();
            GameGlobals.levelStartedFlag = true;
            GameGlobals.choiceFlagB = true;
            GameGlobals.optionOn1 = true;
            LevelManager.flag589 = true;
            LevelManager.value603 = 7;
            TrickScorer.value1077 = 4321;
            s_Manager.endSequenceStarted = true;
            s_Manager.pendingPoints = true;
            s_Manager.body.transform.position = new Vector3(5, 3, 40);
            s_Manager.optionGroup.active = false;
            s_Manager.hideOnLaunch.active = false;
            s_Manager.StartCoroutine(s_Manager.StartLevelRoutine());
        }

        // At once: steering off while the body is placed, the run's flags cleared.
        public static void StartRunFirstWait()
        {
            Check.True(LevelManager.flag632, "steering off");
            Check.True(!LevelManager.flag589 && !GameGlobals.levelStartedFlag && !s_Manager.endSequenceStarted, "run flags cleared");
            Check.True(!SequenceJournal.Has("crossfade"), "the animator waits for the first 0.2 s");
        }

        // After 0.2 s the animator is faded; the body is placed only after 0.5 s more.
        public static void StartRunSecondWait()
        {
            Check.True(SequenceJournal.Has("crossfade"), "animator faded: " + SequenceJournal.Text());
            Check.True(Near(new Vector3(5, 3, 40), s_Manager.bodyTransform.position), "body not placed yet");
        }

        // After 0.7 s the body is at its start, held, upright.
        public static void StartRunPlaced()
        {
            Check.True(Near(kStart, s_Manager.bodyTransform.position), "body at start: " + s_Manager.bodyTransform.position);
            Check.True(s_Manager.body.isKinematic, "held");
            Check.True(Near(new Vector3(0, -1.5f, 0.2f), s_Manager.body.centerOfMass), "centre of mass " + s_Manager.body.centerOfMass);
            Check.True(Near(kMarker, GameObject.Find(GameLiterals.startMarkerObjectName).transform.position), "marker back");
            Check.True(!SequenceJournal.Has("park"), "parked only 0.2 s later");
        }

        // After 0.9 s and a frame end the run is reset; steering stays off.
        public static void StartRunReset()
        {
            Check.True(SequenceJournal.Has("park"), "parked");
            Check.True(PivotsReset(), "rotation targets reset");
            Check.Equal(12000f, LevelManager.value597, "clock loaded");
            Check.Equal("1x", s_Manager.multiplierLabel.text, "multiplier shown");
            Check.Equal("0", s_Manager.pointsLabel.text, "points shown");
            Check.Equal(0f, TrickScorer.value1077, "points reset");
            Check.True(!s_Manager.pendingPoints, "no pending points");
            Check.True(LevelManager.flag589, "flag589 set");
            Check.True(LevelManager.flag632, "steering still off");
            Check.True(!s_Manager.body.isKinematic, "released");
            s_Manager.body.angularVelocity = new Vector3(0, 5, 0);
            Check.True(!GameObject.Find(GameLiterals.hintObjectName).GetComponent<UIAtlasSprite>().enabled, "hint hidden");
            Check.True(!GameObject.Find(GameLiterals.levelLightObjectName).light.enabled, "light off");
            Check.True(s_Manager.hideOnLaunch.active && !s_Manager.showOnLaunch.active, "launch groups");
            Check.True(!s_Manager.optionGroup.active, "no option group without tilt control");
            string[] sent = { GameLiterals.runStartObjectName + "." + GameLiterals.startMessage, GameLiterals.resetObjectName1 + "." + GameLiterals.resetMessage,
                              GameLiterals.resetObjectName4 + "." + GameLiterals.resetMessage, GameLiterals.resetObjectName5 + "." + GameLiterals.resetAllMessage,
                              "warning 0 False", "hud reset" };
            foreach (string entry in sent)
                Check.True(SequenceJournal.Has(entry), "sent " + entry + ": " + SequenceJournal.Text());
            Check.True(!GameGlobals.levelStartedFlag, "not started yet");
        }

        // Steering comes back 0.2 s later, the run starts 0.2 s after that.
        public static void StartRunSteering()
        {
            Check.True(s_Manager.body.angularVelocity.magnitude < 1e-3f, "no physical turning: " + s_Manager.body.angularVelocity);
            Check.True(!LevelManager.flag632, "steering on");
            Check.True(!GameGlobals.levelStartedFlag, "not started yet");
        }

        public static void StartRunDone()
        {
            Check.True(GameGlobals.levelStartedFlag, "started");
            // Placed once more a frame ago; free again, the body has begun to fall.
            Vector3 position = s_Manager.bodyTransform.position;
            Check.True(position.x == kStart.x && position.z == kStart.z && position.y <= kStart.y && position.y > kStart.y - 0.5f,
                       "body at start: " + position);
            Check.True(SequenceJournal.Has(GameLiterals.goObjectName + "." + GameLiterals.goMessage), "go");
            Check.True(SequenceJournal.Has(GameLiterals.levelRelayObjectName + "." + GameLiterals.goMessage), "go to the relay");
            Check.True(SequenceJournal.Has(GameLiterals.trackingObjectName + "." + GameLiterals.startMessage), "tracking started");
            Check.Equal("Beat the clock: 02:00.00", s_Manager.resultTitleLabel.text, "records shown");
            Check.Equal("", s_Manager.scoreLabel.text, "score emptied");
        }

        // ---- The landing judge ----

        static void ResetJudgeFlags()
        {
            LevelManager.flag593 = true;
            s_Manager.respawnPending = false;
            LevelManager.flag634 = LevelManager.flag635 = false;
            TrickPad.flag1028 = TrickPad.flag1029 = false;
            CharacterAnimator.flag484 = CharacterAnimator.flag490 = CharacterAnimator.flag497 = CharacterAnimator.flag500 = false;
            CharacterAnimator.flag502 = CharacterAnimator.flag505 = false;
        }

        static bool JudgedCrash()
        {
            LevelManager.value603 = 1;
            s_Manager.comboPoints = 0;
            TrickScorer.value1075 = 10;
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            return LevelManager.flag633;
        }

        // Each of the six tests makes a crash once play has begun; none does before, or while a
        // respawn is pending.
        public static void CrashTestsInTheirOrder()
        {
            MakeLevel();
            Action[] tests = {
                () => LevelManager.flag634 = true,
                () => TrickPad.flag1028 = true,
                () => LevelManager.flag635 = true,
                () => CharacterAnimator.flag497 = true,
                () => CharacterAnimator.flag502 = true,
                () => { TrickPad.flag1029 = true; CharacterAnimator.flag484 = true; },
                () => { TrickPad.flag1029 = true; CharacterAnimator.flag490 = true; },
            };
            for (int i = 0; i < tests.Length; i++)
            {
                ResetJudgeFlags();
                tests[i]();
                Check.True(JudgedCrash(), "test " + i + " crashes");
                ResetJudgeFlags();
                tests[i]();
                s_Manager.respawnPending = true;
                Check.True(!JudgedCrash(), "test " + i + " with a respawn pending is clean");
                ResetJudgeFlags();
                tests[i]();
                LevelManager.flag593 = false;
                Check.True(!JudgedCrash(), "test " + i + " before play is clean");
            }
            // The halves that do not crash on their own.
            Action[] clean = {
                () => { CharacterAnimator.flag497 = true; CharacterAnimator.flag500 = true; },
                () => { CharacterAnimator.flag502 = true; CharacterAnimator.flag505 = true; },
                () => TrickPad.flag1029 = true,
                () => CharacterAnimator.flag484 = true,
            };
            for (int i = 0; i < clean.Length; i++)
            {
                ResetJudgeFlags();
                clean[i]();
                Check.True(!JudgedCrash(), "clean case " + i);
            }
        }

        // A crash with points above 500 x multiplier: urgent score text and the two score tweens.
        public static void CrashWithScore()
        {
            MakeLevel();
            LevelManager.flag634 = true;
            LevelManager.value603 = 3;
            s_Manager.comboPoints = 2500;
            TrickScorer.value1075 = 1600;
            TrickScorer.word1121 = "Double flip";
            s_Manager.pendingPoints = true;
            TrickScorer.value1076 = 200;
            TrickScorer.value1077 = 1000;
            s_Manager.body.isKinematic = false;
            s_Manager.body.useGravity = false;
            s_Manager.body.velocity = new Vector3(0, 0, 8);
            s_Manager.body.angularVelocity = new Vector3(0, 50, 0);
            s_Manager.bodyTransform.position = new Vector3(1, 2, 50);
            LevelManager.value622 = 3;
            LevelManager.flag624 = true;
            GameGlobals.choiceFlagD = true;
            ClearSounds();
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());

            Check.True(LevelManager.flag633 && !LevelManager.flag635 && !s_Manager.pendingPoints, "crash flags");
            Check.Equal(1200f, TrickScorer.value1077, "earlier pending points added");
            Check.Equal("1,200", s_Manager.pointsLabel.text, "points label");
            Check.Equal("Event2", PlayedSounds(), "crash sound");
            Check.True(Near(new Vector3(0, 1, 0.2f), s_Manager.body.centerOfMass), "tumbling centre of mass");
            Check.True(SequenceJournal.Has("clip1 " + GameLiterals.crashClip + " 1 1") && SequenceJournal.Has("launch"), SequenceJournal.Text());
            Check.True(Near(new Vector3(1, 2, 50), s_Manager.sequencePosition), "crash pose kept");
            Check.True(Near(kPlacement, s_Manager.bodyTransform.position) && Near(kPlacement, s_Manager.restartPosition), "body to the placement");
            Check.Equal(1600f, TrickScorer.value1076, "shown points");
            Check.Equal(GameLiterals.urgentScorePrefix + "1,600", s_Manager.scoreLabel.text, "urgent score");
            Check.Equal("Double flip", s_Manager.scoreTextLabel.text, "caption");
            Check.Equal(2, s_Manager.scorePanel.GetComponents<TweenEngine>().Length, "two score tweens");
            Check.Equal("1x", s_Manager.multiplierLabel.text, "multiplier back to 1");
            Check.Equal(0f, s_Manager.comboPoints, "combo reset");
            Check.Equal(0f, LevelManager.value622, "stage stopped");
            Check.True(!LevelManager.flag624 && SequenceJournal.Has("emission 5"), "stage effects stopped");
            Check.True(s_Manager.rampEffect.enabled, "ramp effect on");
        }

        // At or below 500 x multiplier the message routine shows the points instead.
        public static void CrashWithFewPoints()
        {
            MakeLevel();
            LevelManager.flag635 = true;
            LevelManager.value603 = 2;
            TrickScorer.value1075 = 1000;
            GameGlobals.highDetailDevice = true;
            s_Manager.scorePanel.transform.localPosition = new Vector3(0, -80, 0);
            s_Manager.scoreLabel.text = "old";
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            Check.True(LevelManager.flag633, "crash");
            Check.Equal(0, s_Manager.scorePanel.GetComponents<TweenEngine>().Length, "no score tweens");
            Check.True(!s_Manager.rampEffect.enabled, "no ramp effect on a high-detail device");
        }

        // The crash's score tweens end in the message routine, which puts the panel back.
        public static void CrashScoreGone()
        {
            Check.True(s_Manager.scorePanel.transform.localScale.x < 1.1f, "score panel back to its size: " + s_Manager.scorePanel.transform.localScale);
            CrashMessageShown();
        }

        // The tumbling body turns at most 10 degrees a second... in radians, as the physics counts.
        public static void CrashSpinLimited()
        {
            float spin = s_Manager.body.angularVelocity.magnitude;
            Check.True(spin <= 10.01f && spin > 9, "spin limited to 10: " + spin);
        }

        public static void CrashMessageShown()
        {
            Check.Equal("", s_Manager.scoreLabel.text, "score emptied");
            Check.True(s_Manager.scorePanel.transform.localPosition == Vector3.zero, "score panel back");
            Check.True(!s_Manager.scoreShown, "score no longer shown");
        }

        // The multiplier after a clean landing: (multiplier, combo before, trick points) ->
        // multiplier, pending points.
        public static void MultiplierSteps()
        {
            MakeLevel();
            float[][] cases = {
                new float[] { 1, 0, 1000, 1 },
                new float[] { 1, 0, 1001, 2 },
                new float[] { 1, 0, 2001, 3 },
                new float[] { 3, 1000, 1001, 3 },
                new float[] { 3, 2000, 1500, 4 },
                new float[] { 3, 5000, 1001, 5 },
                new float[] { 9, 18000, 1, 10 },
                new float[] { 9, 9000, 1, 10 },
                new float[] { 10, 50000, 1000, 10 },
            };
            foreach (float[] c in cases)
            {
                ResetJudgeFlags();
                LevelManager.value603 = c[0];
                s_Manager.comboPoints = c[1];
                TrickScorer.value1075 = c[2];
                TrickScorer.value1076 = 0;
                TrickScorer.value1077 = 0;
                s_Manager.pendingPoints = false;
                s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
                string what = "m " + c[0] + " combo " + c[1] + " trick " + c[2];
                Check.Equal(c[3], LevelManager.value603, what);
                // Few points are counted at once, many wait for the score tween.
                Check.Equal(c[2] * c[0], TrickScorer.value1076 + TrickScorer.value1077, what + ": points times the multiplier");
                Check.True(!LevelManager.flag633, what + ": clean");
                if (c[3] != c[0])
                    Check.Equal(c[3] + "x", s_Manager.multiplierLabel.text, what + ": shown");
            }
            // In a points run the top multipliers are shown with their prefix.
            GameGlobals.choiceFlagD = true;
            LevelManager.flag593 = false;
            LevelManager.value603 = 8;
            s_Manager.comboPoints = 9000;
            TrickScorer.value1075 = 1;
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            Check.Equal(GameLiterals.topMultiplierPrefix + "9x", s_Manager.multiplierLabel.text, "top multiplier");
        }

        // A clean landing: sound, clip, poses, and the counter routine for few points.
        public static void CleanLanding()
        {
            MakeLevel();
            LevelManager.value603 = 2;
            TrickScorer.value1075 = 100;
            TrickScorer.flag1072 = true;
            LevelManager.value685 = 0.5f;
            LevelManager.value686 = 0.3f;
            ClearSounds();
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            Check.Equal("Event1", PlayedSounds(), "landing sound");
            Check.True(SequenceJournal.Has("clip1 " + GameLiterals.roughLandingClip + " 1 1") && !TrickScorer.flag1072, "rough landing: " + SequenceJournal.Text());
            Check.True(Near(kPlacement, s_Manager.bodyTransform.position), "body to the placement");
            Check.True(Turn(Quaternion.Euler(0, 90, 0), RotationDynamics.word778) < 0.01f, "class-wide rotation");
            Check.True(Turn(Quaternion.Euler(0, 90, 0), RotationDynamics.word777.rotation) < 0.01f, "target transform");
            Check.True(PivotsReset(), "rotation targets reset");
            Check.True(LevelScene.NearAngle(0, CharacterAnimator.word467.transform.localEulerAngles.y, 0.01f), "character yaw");
            Check.True(HudController.flag846 && SequenceJournal.Has("hud effects"), "hud");
            Check.True(TrickScorer.value1077 == 200 && !s_Manager.pendingPoints, "few points counted at once by the counter routine");
            Check.Equal(0, s_Manager.scorePanel.GetComponents<TweenEngine>().Length, "no score tweens");
            s_Manager.counterPanel.transform.localPosition = new Vector3(0, -60, 0);
        }

        // Half a second later the counter routine has added the points and put the counter back.
        public static void CleanLandingCounted()
        {
            Check.Equal(200f, TrickScorer.value1077, "points added");
            Check.Equal("200", s_Manager.pointsLabel.text, "points label");
            Check.True(!s_Manager.pendingPoints, "nothing pending");
            Check.True(s_Manager.counterPanel.transform.localPosition == new Vector3(0, -35, 0), "counter back");
            Check.Equal("", s_Manager.scoreLabel.text, "score emptied");
        }

        // The clean landing's score tween ends in the counter routine: points counted, panel back.
        public static void CleanScoreCounted()
        {
            Check.Equal(600f, TrickScorer.value1077, "points added");
            Check.True(!s_Manager.scoreShown && s_Manager.scoreLabel.text == "", "score gone");
            Check.True(s_Manager.scorePanel.transform.localScale.x < 1.1f, "score panel back to its size: " + s_Manager.scorePanel.transform.localScale);
            Check.True(s_Manager.counterPanel.transform.localPosition == new Vector3(0, -35, 0), "counter back");
        }

        public static void CleanLandingWithScoreOnce()
        {
            MakeLevel();
            LevelManager.value603 = 1;
            TrickScorer.value1075 = 600;
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            Check.True(s_Manager.pendingPoints, "pending while the score shows");
        }

        // A plain landing with many points: the landing clip and the two score tweens; the second
        // landing adds the first one's pending points.
        public static void CleanLandingWithScore()
        {
            MakeLevel();
            LevelManager.value603 = 1;
            TrickScorer.value1075 = 600;
            LevelManager.value685 = 0.5f;
            LevelManager.value686 = 0.3f;
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            Check.True(SequenceJournal.Has("clip1 " + GameLiterals.landingClip + " 1 1"), "landing clip without the rough flag");
            Check.Equal("600", s_Manager.scoreLabel.text, "score");
            Check.Equal(1, s_Manager.scorePanel.GetComponents<TweenEngine>().Length, "score panel tween");
            Check.Equal(1, s_Manager.counterPanel.GetComponents<TweenEngine>().Length, "counter tween");
            TrickScorer.value1075 = 50;
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            Check.True(s_Manager.pendingPoints == false && TrickScorer.value1076 == 0, "nothing left pending");
            Check.Equal(650f, TrickScorer.value1077, "the first landing's points added by the second, the second's by its counter");
        }

        // Stages of a points run: 1 above a multiplier of 4, 3 above 6, the music fading 0.3 s later.
        public static void StagesOfAPointsRun()
        {
            MakeLevel();
            GameGlobals.choiceFlagD = true;
            LevelManager.value603 = 5;
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            Check.Equal(1f, LevelManager.value622, "stage 1");
            Check.True(LevelManager.flag624 && SequenceJournal.Has("emission 2"), "stage 1 effects");
            LevelManager.value603 = 7;
            ClearSounds();
            s_Audio.musicSource.volume = 0.2f;
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            Check.Equal(3f, LevelManager.value622, "stage 3");
            Check.True(!s_Manager.viewProjector.enabled && !s_Manager.viewCamera.enabled, "views off");
            Check.Equal("Event1,Event14", PlayedSounds(), "top stage sound");
            Check.Equal(25f, s_Manager.trailParticlesA.emissionRate, "trails");
            Check.True(SequenceJournal.Has("emission 4"), "emitters");
        }

        public static float MusicVolume() { return s_Audio.musicSource.volume; }

        // No stages outside points runs, nor once the run has ended.
        public static void NoStagesOutsidePointsRuns()
        {
            MakeLevel();
            LevelManager.value603 = 5;
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            Check.Equal(0f, LevelManager.value622, "not a points run");
            GameGlobals.choiceFlagD = true;
            GameGlobals.runEnded = true;
            LevelManager.value603 = 5;
            s_Manager.StartCoroutine(s_Manager.LevelSequenceRoutine());
            Check.Equal(0f, LevelManager.value622, "run over");
        }

        // ---- Respawn ----

        public static void Respawn()
        {
            MakeLevel();
            s_Manager.respawnPoint = new Vector3(3, 1, 77);
            s_Manager.respawnPending = true;
            LevelManager.flag712 = true;
            LevelManager.value708 = 2500;
            LevelManager.value603 = 6;
            TrickScorer.value1077 = 9000;
            TrickScorer.value1075 = 300;
            GameGlobals.flag81 = true;
            s_Manager.StartCoroutine(s_Manager.ResetBodyRoutine());
            Check.True(SequenceJournal.Has(GameLiterals.trackingObjectName + "." + GameLiterals.trackingStopMessage) && !GameGlobals.flag81, "tracking stopped");
        }

        public static void RespawnPlaced()
        {
            Check.True(Near(new Vector3(3, 1, 77), s_Manager.bodyTransform.position), "at the respawn point: " + s_Manager.bodyTransform.position);
            Check.Equal(2500f, TrickScorer.value1077, "points as sampled");
            Check.Equal(0f, TrickScorer.value1075, "no trick");
            Check.Equal("2,500", s_Manager.pointsLabel.text, "points label");
            Check.Equal("1x", s_Manager.multiplierLabel.text, "multiplier");
            Check.True(s_Manager.respawnPending, "still pending");
        }

        public static void RespawnDone()
        {
            Check.True(!s_Manager.respawnPending && !LevelManager.flag712, "request cleared");
            Check.True(LevelScene.Near(Time.time + 2, s_Manager.nextRespawnSample, 0.05f), "next sample " + s_Manager.nextRespawnSample + " at " + Time.time);
            Check.True(GameGlobals.flag81, "tracking flag back");
            Check.True(SequenceJournal.Has(GameLiterals.trackingObjectName + "." + GameLiterals.trackingResumeMessage), "tracking resumed");
        }

        // ---- Finish after a crash ----

        public static void FinishAfterCrash()
        {
            MakeLevel();
            s_Manager.sequencePosition = new Vector3(4, 2, 60);
            s_Manager.bodyTransform.position = kPlacement;
            s_Manager.StartCoroutine(s_Manager.FinishLevelRoutine(1.5f));
        }

        public static void FinishNotYet() { Check.True(!SequenceJournal.Has("crossfade") && !SequenceJournal.Has("warning 0 False"), "waits"); }

        public static void FinishBodyBack()
        {
            Check.True(SequenceJournal.Has("warning 0 False"), "warning hidden");
            Check.True(s_Manager.trackingStopped, "tracking stopped");
            Check.True(Near(new Vector3(4, 2, 60), s_Manager.bodyTransform.position), "body at the crash pose");
        }

        public static void RestartNow() { LevelManager.flag632 = true; }

        public static void FinishDone()
        {
            Check.True(SequenceJournal.Has("crossfade") && SequenceJournal.Has("park"), "parked: " + SequenceJournal.Text());
            Check.True(GameGlobals.flag81, "tracking flag");
            Check.True(SequenceJournal.Has(GameLiterals.trackingObjectName + "." + GameLiterals.trackingResumeMessage), "resumed");
            Check.True(LevelScene.NearAngle(0, CharacterAnimator.word469.transform.localEulerAngles.y, 0.01f), "character yaw");
        }

        public static void FinishGaveUp()
        {
            Check.True(!SequenceJournal.Has("crossfade") && !SequenceJournal.Has("park"), "gave up: " + SequenceJournal.Text());
            Check.True(!GameGlobals.flag81, "no tracking flag");
            Check.True(!SequenceJournal.Has(GameLiterals.trackingObjectName + "." + GameLiterals.trackingResumeMessage), "not resumed");
        }

        // ---- The finish line's relay ----

        // The relayed end in the air, and on the ground before the run is over: nothing starts
        // (in the air the landing's routine starts the result once the body is down).
        public static void RelayedEndTooEarly()
        {
            MakeLevel();
            GameGlobals.choiceFlagB = true;
            LevelManager.flag637 = false;
            GameGlobals.runEnded = true;
            LevelManager.flag625 = false;
            s_Manager.SendMessage(GameLiterals.relayLevelStartMessage);
            Check.True(!s_Manager.endSequenceStarted, "in the air");
            GameGlobals.runEnded = false;
            LevelManager.flag625 = true;
            s_Manager.SendMessage(GameLiterals.relayLevelStartMessage);
            Check.True(!s_Manager.endSequenceStarted, "before the run is over");
        }

        // On the ground once the run is over: the result, once.
        public static void RelayedEndOnTheGround()
        {
            GameGlobals.runEnded = true;
            s_Manager.SendMessage(GameLiterals.relayLevelStartMessage);
            Check.True(s_Manager.endSequenceStarted, "the result started");
            s_Manager.SendMessage(GameLiterals.relayLevelStartMessage);
        }

        public static void OneRunEnd()
        {
            Check.Equal(1, SequenceJournal.Count(GameLiterals.trackingObjectName + "." + GameLiterals.runEndMessage), "one end: " + SequenceJournal.Text());
        }

        // ---- End of a run ----

        // EndLevelRoutine runs only on the ground, before the launch, and once per run.
        public static void EndGuards()
        {
            MakeLevel();
            Action[] blocked = {
                () => LevelManager.flag625 = false,
                () => LevelManager.flag637 = true,
                () => s_Manager.endSequenceStarted = true,
            };
            foreach (Action block in blocked)
            {
                LevelManager.flag625 = true;
                LevelManager.flag637 = false;
                s_Manager.endSequenceStarted = false;
                block();
                s_Manager.StartCoroutine(s_Manager.EndLevelRoutine());
                s_Manager.StartCoroutine(s_Manager.ResultRoutine());
            }
            LevelManager.flag625 = true;
            LevelManager.flag637 = false;
            s_Manager.endSequenceStarted = false;
        }

        public static void NothingEnded()
        {
            Check.True(!SequenceJournal.Has(GameLiterals.trackingObjectName + "." + GameLiterals.runEndMessage), "no end: " + SequenceJournal.Text());
            Check.True(GameGlobals.levelResultValue == null, "no result");
        }

        public static void EndTheRun()
        {
            GameGlobals.choiceFlagB = true;
            GameGlobals.levelEndFlag = true;
            s_Manager.StartCoroutine(s_Manager.EndLevelRoutine());
            s_Manager.StartCoroutine(s_Manager.ResultRoutine());
            Check.True(s_Manager.endSequenceStarted, "guard set");
        }

        public static void RunEnded()
        {
            Check.Equal(1, SequenceJournal.Count(GameLiterals.trackingObjectName + "." + GameLiterals.runEndMessage), "one end: " + SequenceJournal.Text());
            Check.True(SequenceJournal.Has("clip7 " + GameLiterals.endClip + " 2 0.2"), "end clip");
            Check.Equal(GameLiterals.endClip, GameGlobals.levelResultValue, "result value");
            Check.True(!GameGlobals.levelEndFlag, "no success");
            Check.Equal("Run over", s_Manager.resultTitleLabel.text, "result title");
            Check.True(GameObject.Find(GameLiterals.levelLightObjectName).light.enabled, "light on");
        }

        // ---- Results and records ----

        static string Key(string suffix) { return LevelManager.SceneKey(suffix); }

        // A run that reached the finish with the clock at the given hundredths and points.
        public static void FinishRun(string kind, float clock, float points)
        {
            if (s_Manager == null)
                MakeLevel();
            GameGlobals.choiceFlagA = kind == "A";
            GameGlobals.choiceFlagB = kind == "B";
            GameGlobals.choiceFlagC = kind == "C";
            GameGlobals.choiceFlagD = kind == "D";
            LevelManager.flag625 = true;
            LevelManager.flag637 = false;
            s_Manager.endSequenceStarted = false;
            LevelManager.value597 = clock;
            TrickScorer.value1077 = points;
            s_Manager.StartCoroutine(s_Manager.ResultRoutine());
        }

        public static void FinishTimed8000() { FinishRun("B", 8000, 0); }
        public static void FinishTimed9000() { FinishRun("B", 9000, 0); }
        public static void FinishPoints4000() { FinishRun("D", 9000, 4000); }
        public static void FinishPoints6000() { FinishRun("D", 9000, 6000); }
        public static void FinishRace() { FinishRun("A", 0, 0); }
        public static void FinishFree() { FinishRun("C", 0, 0); }

        public static string ResultText() { return s_Manager.resultValueText; }

        // The launch's fill of the saved values on the store as it stands (a first launch on an
        // empty one), on an inactive holder so that nothing else of the launch runs.
        public static void LoadSavedValues()
        {
            GameObject holder = new GameObject("GlobalsHolder");
            holder.active = false;
            holder.AddComponent<GameGlobals>().LoadSavedValues();
            Object.DestroyImmediate(holder);
        }

        // The menu's skin choice: which of skins 5 to 14 it shows locked, as "5:1 6:0 ...".
        public static string MenuSkinLocks()
        {
            GameGlobals.selectedPage = 1;
            string locks = "";
            for (int skin = 5; skin <= 14; skin++)
                locks += (locks.Length > 0 ? " " : "") + skin + ":" + (MenuController.IsSkinLocked(skin) ? "1" : "0");
            return locks;
        }

        public static string Prefs()
        {
            string[] keys = {
                Key(GameLiterals.timeRecordSuffix), Key(GameLiterals.pointsRecordSuffix), Key(GameLiterals.completedTimedSuffix),
                Key(GameLiterals.completedPointsSuffix), Key(GameLiterals.completedChoiceASuffix), Key(GameLiterals.unlockSuffix),
                "NextLevel" + GameLiterals.unlockSuffix, GameLiterals.unlockedLevelsCounterKey, GameLiterals.timedRunsCounterKey,
                GameLiterals.pointsRunsCounterKey, GameLiterals.stageKey,
            };
            List<string> parts = new List<string>();
            foreach (string key in keys)
                parts.Add(PlayerPrefs.GetFloat(key).ToString(CultureInfo.InvariantCulture));
            return string.Join(" ", parts.ToArray());
        }

        public static string SceneName() { return Application.loadedLevelName; }

        public static float GetPref(string key) { return PlayerPrefs.GetFloat(key); }

        public static void SetPref(string key, float value) { PlayerPrefs.SetFloat(key, value); }

        public static void SetScenePref(string suffix, float value) { PlayerPrefs.SetFloat(Key(suffix), value); }

        public static string ResultState()
        {
            return (GameGlobals.levelEndFlag ? "success " : "failure ") + GameGlobals.levelResultValue + " | " + s_Manager.resultTitleLabel.text + " | " +
                   s_Manager.resultValueLabel.text;
        }

        public static void UseSecondLanguage() { GameGlobals.languageName = GameLiterals.alternativeLanguageName; }

        public static void UseOtherLanguage() { GameGlobals.languageName = "Klingon"; }

        public static void SetBeatenByOpponent() { ObjectLinker.flag239 = true; }

        public static void SetFirstWinClip() { GameGlobals.flag74 = true; }

        public static float SavedValue108() { return GameGlobals.savedValue108; }
        public static float SavedValue111() { return GameGlobals.savedValue111; }

        public static void Upload() { s_Manager.UploadLevelRecordsToCloud(); }

        public static void UploadWithRaces()
        {
            GameGlobals.choiceFlagA = true;
            s_Manager.UploadLevelRecordsToCloud();
        }

        public static void Authenticate() { GameServices.AuthenticateLocalPlayer(); }

        public static void ReportOne() { s_Manager.ReportAchievement("single"); }

        // ---- Labels at the start of a run ----

        public static string RecordLabels(string kind)
        {
            GameGlobals.choiceFlagA = kind == "A";
            GameGlobals.choiceFlagB = kind == "B";
            GameGlobals.choiceFlagC = kind == "C";
            GameGlobals.choiceFlagD = kind == "D";
            s_Manager.resultTitleLabel.text = "unchanged";
            LevelManager.value597 = 9050;
            s_Manager.ShowLevelRecords();
            return s_Manager.resultTitleLabel.text + " | " + s_Manager.resultValueLabel.text;
        }

        public static string RecordsA() { return RecordLabels("A"); }
        public static string RecordsB() { return RecordLabels("B"); }
        public static string RecordsC() { return RecordLabels("C"); }
        public static string RecordsD() { return RecordLabels("D"); }

        public static string ResultPanelY()
        {
            return GameObject.Find(GameLiterals.resultPanelObjectName).transform.localPosition.y.ToString("0.##", CultureInfo.InvariantCulture);
        }

        public static void FreeRunTitles()
        {
            if (s_Manager == null)
                MakeLevel();
            GameGlobals.languageName = GameLiterals.defaultLanguageName;
            GameGlobals.flag37 = true;
            Check.Equal("Training | ", RecordLabels("C"), "first free-run title");
            GameGlobals.flag37 = false;
            GameGlobals.choiceFlagE = true;
            Check.Equal("Free ride | ", RecordLabels("C"), "second");
            GameGlobals.choiceFlagE = false;
            Check.Equal("Free run | ", RecordLabels("C"), "third");
        }

        public static void LevelNames()
        {
            string[][] cases = { new[] { "Level3_Race", "Level3" }, new[] { "Level3", "Level3" }, new[] { "_Race", "" }, new[] { "", "" },
                                 new[] { "A_B_C", "A" } };
            foreach (string[] c in cases)
                Check.Equal(c[1], LevelManager.LevelNameOf(c[0]), "level of '" + c[0] + "'");
        }

        public static void TimeTexts()
        {
            if (s_Manager == null)
                MakeLevel();
            float[] times = { 0, 99, 100, 6150, 12000, 9000, 359999 };
            string[] texts = { "00:00.00", "00:00.99", "00:01.00", "01:01.50", "02:00.00", "01:30.00", "59:59.99" };
            for (int i = 0; i < times.Length; i++)
                Check.Equal(texts[i], s_Manager.TimeText(times[i]), "time " + times[i]);
        }

        // ---- Views ----

        public static void EnableViews()
        {
            MakeLevel();
            s_Manager.viewProjector = null;
            s_Manager.viewCamera = null;
            s_Manager.StartCoroutine(s_Manager.EnableViewsRoutine());
        }

        public static void ViewsNotYet() { Check.True(s_Manager.viewProjector == null, "waits half a second"); }

        public static void ViewsFound()
        {
            GameObject view = GameObject.Find(GameLiterals.viewObjectName);
            Check.True(s_Manager.viewProjector == view.GetComponent<Projector>() && s_Manager.viewCamera == view.camera, "views found");
        }
    }
}
