// Binding tests of AudioSource.
using System;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // Clips and mixer readings from the engine side (registered by AudioSourceBindingTests.cpp).
    public static class AudioSourceNative
    {
        // A 2D mono tone of 0.5 at 44100 Hz lasting the given seconds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip Tone(float seconds);
        // Runs the audio manager's update, mixes and answers the first frame that sounds (-1 for none).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int FirstSoundAfterUpdate(int frames);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int VelocityUpdateMode(AudioSource source);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool Loops(AudioSource source);
        // Whether the audio manager hears from this listener (the first of its list).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsFirstListener(AudioListener listener);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PlaysOnAwake(AudioSource source);
    }

    public static class AudioSourceTests
    {
        static AudioSource NewSource()
        {
            GameObject go = new GameObject("voice");
            go.AddComponent(typeof(AudioSource));
            return (AudioSource)go.GetComponent(typeof(AudioSource));
        }

        public static void PropertiesReachTheSource()
        {
            AudioSource source = NewSource();
            source.volume = 2.0f;
            Check.Equal(1.0f, source.volume, "volume held at 1");
            source.pitch = -1.0f;
            Check.Equal(-1.0f, source.pitch, "pitch as given");
            Check.True(source.clip == null, "no clip yet");
            AudioClip clip = AudioSourceNative.Tone(0.1f);
            source.clip = clip;
            Check.True(source.clip == clip, "the clip");
            source.loop = true;
            Check.True(AudioSourceNative.Loops(source), "loop");
            source.playOnAwake = false;
            Check.True(!AudioSourceNative.PlaysOnAwake(source), "play on awake");
            source.velocityUpdateMode = 9;
            Check.Equal(9, AudioSourceNative.VelocityUpdateMode(source), "mode stored as given");
            VeltaEngine.Object.DestroyImmediate(source.gameObject);
        }

        public static void PlayCountsTheDelayAt44100AndStopEndsIt()
        {
            AudioSource source = NewSource();
            source.clip = AudioSourceNative.Tone(2.0f);
            source.Play(44100);
            Check.True(source.isPlaying, "playing while the start waits");
            Check.Equal(22050, AudioSourceNative.FirstSoundAfterUpdate(30000), "a second later at 22050 Hz");
            source.Stop();
            Check.True(!source.isPlaying, "stopped");
            source.Play();
            Check.Equal(0, AudioSourceNative.FirstSoundAfterUpdate(100), "no delay");
            source.PlayOneShot(AudioSourceNative.Tone(1.0f));
            source.Stop();
            Check.Equal(-1, AudioSourceNative.FirstSoundAfterUpdate(100), "stop ends the one-shots too");
            VeltaEngine.Object.DestroyImmediate(source.gameObject);
        }

        public static void ADestroyedSourceRaisesExceptForAOneShotWithoutClip()
        {
            AudioSource source = NewSource();
            AudioClip clip = AudioSourceNative.Tone(0.1f);
            VeltaEngine.Object.DestroyImmediate(source.gameObject);
            source.PlayOneShot(null);
            source.PlayOneShot(null, 0.5f);
            Check.Throws<NullReferenceException>(() => source.PlayOneShot(clip), "PlayOneShot");
            Check.Throws<NullReferenceException>(() => source.Play(), "Play");
            Check.Throws<NullReferenceException>(() => source.Play(44100), "Play with a delay");
            Check.Throws<NullReferenceException>(() => source.Stop(), "Stop");
            Check.Throws<NullReferenceException>(() => { bool b = source.isPlaying; }, "isPlaying");
            Check.Throws<NullReferenceException>(() => source.volume = 1.0f, "volume");
        }

        // The listener has no script operations: scripts add it and find it by its type.
        public static void ListenersAreAddedAndFoundByType()
        {
            GameObject go = new GameObject("ears");
            AudioListener listener = go.AddComponent<AudioListener>();
            Check.True(listener != null, "added");
            Check.True(go.GetComponent<AudioListener>() == listener, "found on its object");
            bool inScene = false;
            foreach (VeltaEngine.Object found in VeltaEngine.Object.FindSceneObjectsOfType(typeof(AudioListener)))
                inScene |= found == listener;
            Check.True(inScene, "found in the scene");
            listener.enabled = false;
            Check.True(!listener.enabled, "a behaviour");
            VeltaEngine.Object.DestroyImmediate(go);
            Check.True(listener == null, "gone with its object");
        }

        public static void AListenersEnabledFlagTakesItOutOfTheAudioManagerAndBack()
        {
            GameObject go = new GameObject("ears");
            AudioListener listener = go.AddComponent<AudioListener>();
            Check.True(listener.enabled && AudioSourceNative.IsFirstListener(listener), "heard from once added");
            listener.enabled = false;
            Check.True(!listener.enabled && !AudioSourceNative.IsFirstListener(listener), "out of the manager while disabled");
            listener.enabled = true;
            Check.True(listener.enabled && AudioSourceNative.IsFirstListener(listener), "back when enabled");
            go.active = false;
            Check.True(listener.enabled && !AudioSourceNative.IsFirstListener(listener), "on an inactive object: flag kept, not heard");
            go.active = true;
            Check.True(AudioSourceNative.IsFirstListener(listener), "heard again with its object");
            VeltaEngine.Object.DestroyImmediate(go);
        }

        public static void PlayClipAtPoint()
        {
            AudioSource.PlayClipAtPoint(AudioSourceNative.Tone(2.0f), new Vector3(1, 2, 3), 0.5f);
        }
    }
}
