// Script tests of the audio controller: fields and defaults, the sound table and the music loop.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;
using Random = VeltaEngine.Random;

namespace BindingTests
{
    public static class AudioNative
    {
        // A short mono clip of that name (a constant level, so that it plays for as long as
        // the mixer does not advance it).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip MakeClip(string name);

        // Adds the object to the resource table under the path.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddResource(string path, Object asset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Seed(uint seed);

        // The device acceleration the next frames read.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetAcceleration(float x, float y, float z);
    }

    // The audio controller on an object of the scene, built the way the first scene holds it: the
    // music source on the object, the loop source on its child, every clip set before it wakes.
    // The C++ side steps frames between the calls and reads State().
    public static class AudioControllerTests
    {
        static GameObject s_Object;
        static AudioController s_Audio;
        static readonly List<GameObject> s_Made = new List<GameObject>();

        static readonly string[] kClipFields = { "loopClipA", "eventClip4", "eventClip1", "eventClip2", "eventClip3", "loopClipB",
                                                 "eventClip7", "eventClip8", "eventClip12", "eventClip11", "eventClip10", "eventClip13",
                                                 "uiClip3", "uiClip4", "uiClip5", "eventClip14" };

        static AudioController Build(string name)
        {
            GameObject holder = new GameObject(name);
            s_Made.Add(holder);
            holder.active = false;
            AudioSource music = (AudioSource)holder.AddComponent(typeof(AudioSource));
            GameObject loop = new GameObject("AudioLoop");
            s_Made.Add(loop);
            loop.transform.parent = holder.transform;
            AudioSource effect = (AudioSource)loop.AddComponent(typeof(AudioSource));
            AudioController audio = (AudioController)holder.AddComponent(typeof(AudioController));
            audio.musicSource = music;
            audio.effectSource = effect;
            foreach (string field in kClipFields)
                typeof(AudioController).GetField(field).SetValue(audio, AudioNative.MakeClip(field));
            return audio;
        }

        // The game's settings of a running level with sounds and the game's music on.
        static void DefaultState()
        {
            GameGlobals.soundSetting = 1;
            GameGlobals.musicSetting = 1;
            GameGlobals.levelStartedFlag = true;
            GameGlobals.paused = false;
            GameGlobals.highDetailDevice = false;
            LevelManager.flag589 = true;
            LevelManager.flag590 = false;
            LevelManager.flag593 = true;
            LevelManager.flag626 = false;
            LevelManager.flag629 = false;
            LevelManager.value605 = 0;
            AudioController.flag62 = false;
        }

        // Music clips 1 to 10 and the fixed clip in the resource table (11 and any other number
        // are missing); the controller wakes.
        public static void Start(int seed, float storedMusic, float musicSetting)
        {
            DefaultState();
            GameGlobals.musicSetting = musicSetting;
            for (int n = 1; n <= 10; n++)
                AudioNative.AddResource(GameLiterals.musicClipPrefix + n, AudioNative.MakeClip(GameLiterals.musicClipPrefix + n));
            AudioNative.AddResource(GameLiterals.fixedClipName, AudioNative.MakeClip(GameLiterals.fixedClipName));
            // A negative value stands for a damaged entry: the text "2" under the key.
            if (storedMusic < 0)
                PlayerPrefs.SetString(GameLiterals.musicKey, "2");
            else
                PlayerPrefs.SetFloat(GameLiterals.musicKey, storedMusic);
            AudioNative.Seed((uint)seed);
            s_Audio = Build(GameLiterals.audioSceneObjectName);
            s_Object = s_Audio.gameObject;
            s_Object.active = true;
        }

        // What a seeded generator draws as clip numbers, the generator left seeded as before.
        public static string Draws(int seed, int count)
        {
            AudioNative.Seed((uint)seed);
            string[] draws = new string[count];
            for (int i = 0; i < count; i++)
                draws[i] = ((int)Random.Range(1.0f, 11.0f)).ToString(CultureInfo.InvariantCulture);
            AudioNative.Seed((uint)seed);
            return string.Join(" ", draws);
        }

        public static string State()
        {
            AudioSource music = s_Audio.musicSource;
            return string.Format(CultureInfo.InvariantCulture, "name={0} busy={1} lock={2} clip={3} playing={4} volume={5} number={6}",
                                 s_Object.name, s_Audio.musicBusy ? 1 : 0, s_Audio.shakeLock ? 1 : 0,
                                 music.clip != null ? music.clip.name : "none", music.isPlaying ? 1 : 0, music.volume,
                                 s_Audio.currentClipNumber);
        }

        public static void SetMusicSetting(float setting) { GameGlobals.musicSetting = setting; }

        public static void SetSoundSetting(float setting) { GameGlobals.soundSetting = setting; }

        public static void SetClipNumber(int number) { s_Audio.currentClipNumber = number; }

        public static void SetValue605(float value) { LevelManager.value605 = value; }

        public static void StopMusic() { s_Audio.musicSource.Stop(); }

        public static void Command(int command) { s_Audio.StartCoroutine(s_Audio.MusicLibraryRoutine((SignalArgA)command)); }

        public static void CommandByMessage(int command) { s_Object.SendMessage("MusicLibraryRoutine", (SignalArgA)command); }

        public static void EventByMessage(int state) { s_Object.SendMessage("SelectTrackForState", (SignalArgB)state); }

        public static void PlayFixedClip() { s_Audio.StartCoroutine(s_Audio.PlayFixedClipRoutine()); }

        public static void SetBusy(bool busy) { s_Audio.musicBusy = busy; }

        // A second copy as a later scene brings it: it wakes on an active object, as a loaded
        // scene's objects do (it goes before it reads any of its fields).
        public static void AddSceneCopy()
        {
            GameObject holder = new GameObject(GameLiterals.audioSceneObjectName);
            s_Made.Add(holder);
            holder.AddComponent(typeof(AudioSource));
            holder.AddComponent(typeof(AudioController));
        }

        public static string AudioObjects()
        {
            int persistent = 0, copies = 0;
            foreach (Object found in Object.FindObjectsOfType(typeof(AudioController)))
            {
                string name = ((AudioController)found).gameObject.name;
                persistent += name == GameLiterals.audioObjectName ? 1 : 0;
                copies += name == GameLiterals.audioSceneObjectName ? 1 : 0;
            }
            return "persistent=" + persistent + " copies=" + copies;
        }

        // The names of the one-shots playing, in order of their clips' names, and takes them away.
        public static string TakeOneShots()
        {
            List<string> clips = new List<string>();
            foreach (Object found in Object.FindObjectsOfType(typeof(AudioSource)))
            {
                AudioSource source = (AudioSource)found;
                if (source.gameObject.name != "One shot audio")
                    continue;
                clips.Add(source.clip != null ? source.clip.name : "none");
                Object.DestroyImmediate(source.gameObject);
            }
            clips.Sort(StringComparer.Ordinal);
            return string.Join(",", clips.ToArray());
        }

        public static void Clear()
        {
            TakeOneShots();
            foreach (GameObject made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            s_Object = null;
            s_Audio = null;
            AudioNative.SetAcceleration(0, 0, 0);
        }

        // The fields in their declared order, the constructor's values, the filter factor.
        public static void FieldsAndDefaults()
        {
            string[] expected = { "musicSource", "effectSource", "loopClipA", "eventClip4", "eventClip1", "eventClip2", "eventClip3",
                                  "loopClipB", "eventClip7", "eventClip8", "eventClip12", "eventClip11", "eventClip10", "eventClip13",
                                  "uiClip3", "uiClip4", "uiClip5", "eventClip14", "shakeLock", "musicBusy", "loopAPlaying",
                                  "loopAPending", "currentClipNumber", "clipNumberLimit", "lowPassKernelWidth",
                                  "accelerometerInterval", "lowPassFactor", "lowPassValue", "acceleration", "deltaAcceleration" };
            FieldInfo[] fields = typeof(AudioController).GetFields(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly);
            Check.Equal(expected.Length, fields.Length, "field count");
            for (int i = 0; i < expected.Length && i < fields.Length; i++)
                Check.Equal(expected[i], fields[i].Name, "field " + i);
            FieldInfo flag = typeof(AudioController).GetField("flag62", BindingFlags.Public | BindingFlags.Static);
            Check.True(flag != null && flag.FieldType == typeof(bool), "the class-wide loop flag");

            GameObject holder = new GameObject("Defaults");
            s_Made.Add(holder);
            holder.active = false;
            AudioController audio = (AudioController)holder.AddComponent(typeof(AudioController));
            Check.Equal(1, audio.currentClipNumber, "currentClipNumber");
            Check.Equal(11.0f, audio.clipNumberLimit, "clipNumberLimit");
            Check.Equal(0.2f, audio.lowPassKernelWidth, "lowPassKernelWidth");
            Check.Equal(0.016666668f, audio.accelerometerInterval, "accelerometerInterval");
            Check.Equal(0.083333336f, audio.lowPassFactor, "lowPassFactor");
            Check.True(audio.lowPassValue == Vector3.zero, "lowPassValue");
            Check.True(!audio.shakeLock && !audio.musicBusy && !audio.loopAPlaying && !audio.loopAPending, "the flags start clear");
            Check.Equal("0 1 2 3 4 5 6", Values(typeof(SignalArgA)), "music commands");
            Check.Equal("0 1 2 3 4 5 6 7 8 9 10 11 12 13 14", Values(typeof(SignalArgB)), "sound events");

            // The low-pass step moves by the factor and keeps its value.
            Vector3 first = audio.VectorHelper(new Vector3(12, 0, -24));
            Check.Equal(1.0f, first.x, "one step x");
            Check.Equal(-2.0f, first.z, "one step z");
            Check.True(audio.lowPassValue == first, "the step is kept");
        }

        static string Values(Type enumeration)
        {
            List<string> values = new List<string>();
            foreach (object value in Enum.GetValues(enumeration))
                values.Add(((int)value).ToString(CultureInfo.InvariantCulture));
            return string.Join(" ", values.ToArray());
        }

        // One sound event from a known state: the flags, the loop source and the one-shots after it.
        struct EventCase
        {
            public string what;
            public int state;
            public Action setUp;
            public string expected;
        }

        static string EventState()
        {
            AudioSource effect = s_Audio.effectSource;
            return string.Format("flag62={0} loopA={1} pending={2} loop={3} playing={4} shots={5}", AudioController.flag62 ? 1 : 0,
                                 s_Audio.loopAPlaying ? 1 : 0, s_Audio.loopAPending ? 1 : 0,
                                 effect.clip != null ? effect.clip.name : "none", effect.isPlaying ? 1 : 0, TakeOneShots());
        }

        // Puts loop B on (state 5 from the default state), then sets the pending flag, so that
        // each event shows what it stops and clears.
        static void LoopBRunning()
        {
            s_Audio.SelectTrackForState(SignalArgB.LoopB);
            s_Audio.loopAPending = true;
        }

        public static void SoundEventsFollowTheTable()
        {
            Start(1, 1, 1);
            EventCase[] cases = {
                new EventCase { what = "loop A starts", state = 0, expected = "flag62=0 loopA=1 pending=0 loop=loopClipA playing=1 shots=" },
                new EventCase { what = "loop A waits for value605 below 0.6", state = 0, setUp = () => LevelManager.value605 = 0.6f,
                                expected = "flag62=0 loopA=0 pending=1 loop=none playing=0 shots=" },
                new EventCase { what = "loop A needs flag593", state = 0, setUp = () => LevelManager.flag593 = false,
                                expected = "flag62=0 loopA=0 pending=0 loop=none playing=0 shots=" },
                new EventCase { what = "loop A not on reduced detail", state = 0, setUp = () => GameGlobals.highDetailDevice = true,
                                expected = "flag62=0 loopA=0 pending=0 loop=none playing=0 shots=" },
                new EventCase { what = "event 1 stops the loop", state = 1, setUp = LoopBRunning,
                                expected = "flag62=0 loopA=0 pending=0 loop=loopClipB playing=0 shots=eventClip1" },
                new EventCase { what = "event 1 needs flag593", state = 1, setUp = () => { LoopBRunning(); LevelManager.flag593 = false; },
                                expected = "flag62=1 loopA=0 pending=1 loop=loopClipB playing=1 shots=" },
                new EventCase { what = "event 2", state = 2, setUp = () => LevelManager.flag593 = false,
                                expected = "flag62=0 loopA=0 pending=0 loop=none playing=0 shots=eventClip2" },
                new EventCase { what = "event 3", state = 3, setUp = LoopBRunning,
                                expected = "flag62=0 loopA=0 pending=0 loop=loopClipB playing=0 shots=eventClip3" },
                new EventCase { what = "event 4 plays and silences", state = 4, setUp = LoopBRunning,
                                expected = "flag62=0 loopA=0 pending=0 loop=loopClipB playing=0 shots=eventClip4" },
                new EventCase { what = "event 4 without its one-shot still silences", state = 4,
                                setUp = () => { LoopBRunning(); LevelManager.flag629 = true; },
                                expected = "flag62=0 loopA=0 pending=0 loop=loopClipB playing=0 shots=" },
                new EventCase { what = "loop B", state = 5, setUp = () => s_Audio.loopAPending = true,
                                expected = "flag62=1 loopA=0 pending=0 loop=loopClipB playing=1 shots=" },
                new EventCase { what = "loop B not twice", state = 5, setUp = () => AudioController.flag62 = true,
                                expected = "flag62=1 loopA=0 pending=0 loop=none playing=0 shots=" },
                new EventCase { what = "event 6 ends loop B", state = 6, setUp = LoopBRunning,
                                expected = "flag62=0 loopA=0 pending=1 loop=loopClipB playing=0 shots=" },
                new EventCase { what = "event 7 keeps the loop A flags", state = 7, setUp = LoopBRunning,
                                expected = "flag62=0 loopA=0 pending=1 loop=loopClipB playing=0 shots=eventClip7" },
                new EventCase { what = "event 8", state = 8, setUp = LoopBRunning,
                                expected = "flag62=0 loopA=0 pending=1 loop=loopClipB playing=0 shots=eventClip8" },
                new EventCase { what = "event 9 silences", state = 9, setUp = LoopBRunning,
                                expected = "flag62=0 loopA=0 pending=0 loop=loopClipB playing=0 shots=" },
                new EventCase { what = "event 10 stops nothing", state = 10, setUp = LoopBRunning,
                                expected = "flag62=1 loopA=0 pending=1 loop=loopClipB playing=1 shots=eventClip10" },
                new EventCase { what = "event 11", state = 11, setUp = LoopBRunning,
                                expected = "flag62=1 loopA=0 pending=1 loop=loopClipB playing=1 shots=eventClip11" },
                new EventCase { what = "event 12", state = 12, setUp = LoopBRunning,
                                expected = "flag62=1 loopA=0 pending=1 loop=loopClipB playing=1 shots=eventClip12" },
                new EventCase { what = "event 13", state = 13, setUp = LoopBRunning,
                                expected = "flag62=1 loopA=0 pending=1 loop=loopClipB playing=1 shots=eventClip13" },
                new EventCase { what = "event 14", state = 14, setUp = LoopBRunning,
                                expected = "flag62=0 loopA=0 pending=0 loop=loopClipB playing=0 shots=eventClip14" },
                new EventCase { what = "an unknown event", state = 15, setUp = LoopBRunning,
                                expected = "flag62=1 loopA=0 pending=1 loop=loopClipB playing=1 shots=" },
                new EventCase { what = "sounds off only silence", state = 10, setUp = () => { LoopBRunning(); GameGlobals.soundSetting = 2; },
                                expected = "flag62=0 loopA=0 pending=0 loop=loopClipB playing=0 shots=" },
                new EventCase { what = "paused only silences", state = 5, setUp = () => GameGlobals.paused = true,
                                expected = "flag62=0 loopA=0 pending=0 loop=none playing=0 shots=" },
                new EventCase { what = "before the level start only silence", state = 3,
                                setUp = () => { LoopBRunning(); GameGlobals.levelStartedFlag = false; },
                                expected = "flag62=0 loopA=0 pending=0 loop=loopClipB playing=0 shots=" },
                new EventCase { what = "flag590 only silences", state = 14, setUp = () => { LoopBRunning(); LevelManager.flag590 = true; },
                                expected = "flag62=0 loopA=0 pending=0 loop=loopClipB playing=0 shots=" },
            };
            foreach (EventCase c in cases)
            {
                DefaultState();
                s_Audio.effectSource.Stop();
                s_Audio.effectSource.clip = null;
                s_Audio.loopAPlaying = false;
                s_Audio.loopAPending = false;
                TakeOneShots();
                if (c.setUp != null)
                    c.setUp();
                TakeOneShots();
                s_Audio.SelectTrackForState((SignalArgB)c.state);
                Check.Equal(c.expected, EventState(), c.what);
            }
        }

        // Loop A asked for while value605 is high starts in the first frame the value is below 0.6.
        public static void DeferredLoopStartsWhenTheValueDrops()
        {
            Start(1, 2, 2);
            LevelManager.value605 = 0.75f;
            s_Audio.SelectTrackForState(SignalArgB.LoopA);
            s_Audio.UpdateAudio();
            Check.Equal("flag62=0 loopA=0 pending=1 loop=none playing=0 shots=", EventState(), "while the value is high");
            LevelManager.value605 = 0.6f;
            s_Audio.UpdateAudio();
            Check.Equal("flag62=0 loopA=0 pending=1 loop=none playing=0 shots=", EventState(), "at 0.6");
            LevelManager.value605 = 0.59f;
            s_Audio.UpdateAudio();
            Check.Equal("flag62=0 loopA=1 pending=1 loop=loopClipA playing=1 shots=", EventState(), "below 0.6");
        }

        public static string Shots() { return TakeOneShots(); }
    }
}
