// Native helpers of PresentationTests.cpp.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;
using Random = VeltaEngine.Random;

namespace BindingTests
{
    public static class PresentationNative
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartPhysics();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopPhysics();
        // One fixed physics step with its trigger messages.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StepPhysics();
        // A physic material of that name on the collider.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GiveMaterial(Collider collider, string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Seed(uint seed);
        // The material's render queue as the render loop reads it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int RenderQueue(Material material);
    }

    // The area fades and the light pulse over player-loop frames that the C++ side steps; the
    // samplers record what each frame did.
    public static class PresentationTests
    {
        const string kTintShader =
            "Shader \"Test/Tint\" { Properties { _Color (\"Tint\", Color) = (1,1,1,1) } SubShader { Pass { Color [_Color] } } }";
        static readonly List<Object> s_Made = new List<Object>();
        static bool s_Physics;

        static T Keep<T>(T thing) where T : Object
        {
            s_Made.Add(thing);
            return thing;
        }

        static void False(bool condition, string what) { Check.True(!condition, what); }

        public static void Clear()
        {
            foreach (Object thing in s_Made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            s_Made.Clear();
            if (s_Physics)
                PresentationNative.StopPhysics();
            s_Physics = false;
            s_Area = null;
            s_Visitor = null;
            s_Samples.Clear();
            RenderSettings.fog = false;
        }

        // ---- area fades -----------------------------------------------------------------------

        const float kSentinelFog = 1f;
        static AreaEnvironmentSettings s_Area;
        static Rigidbody s_Visitor;
        // Per sample: whether a fade stepped the fog since the last sample, the light intensity,
        // the fog density it left.
        struct Sample
        {
            public bool stepped;
            public float intensity;
            public float deltaTime;
        }
        static readonly List<Sample> s_Samples = new List<Sample>();

        static Light NewLight(float intensity)
        {
            Light light = Keep(new GameObject("AreaLight")).AddComponent<Light>();
            light.intensity = intensity;
            light.color = Color.white;
            return light;
        }

        // A trigger box at the origin with the area component; a visitor box on a body without gravity
        // ten units away. The fade parameter grows by a whole frame's share of one second.
        static void BuildArea(bool withMaterial, bool withLight, bool useFog, string visitorMaterial)
        {
            PresentationNative.StartPhysics();
            s_Physics = true;
            GameObject zone = Keep(new GameObject("Area"));
            BoxCollider box = zone.AddComponent<BoxCollider>();
            box.size = new Vector3(4, 4, 4);
            box.isTrigger = true;
            s_Area = zone.AddComponent<AreaEnvironmentSettings>();
            s_Area.fadeSeconds = 1f;
            s_Area.useFog = useFog;
            if (withMaterial)
                s_Area.tintMaterial = Keep(new Material(kTintShader));
            if (withLight)
                s_Area.areaLight = NewLight(0.85f);
            GameObject visitor = Keep(new GameObject("Visitor"));
            visitor.transform.position = new Vector3(10, 0, 0);
            BoxCollider visitorBox = visitor.AddComponent<BoxCollider>();
            if (visitorMaterial != null)
                PresentationNative.GiveMaterial(visitorBox, visitorMaterial);
            s_Visitor = visitor.AddComponent<Rigidbody>();
            s_Visitor.useGravity = false;
            RenderSettings.fogColor = new Color(0.3f, 0.3f, 0.3f, 1f);
            RenderSettings.fogDensity = 0.5f;
            RenderSettings.fog = !useFog;
        }

        static void MoveVisitor(Vector3 position)
        {
            s_Visitor.transform.position = position;
            PresentationNative.StepPhysics();
            PresentationNative.StepPhysics();
        }

        public static void AreaBegin() { BuildArea(true, true, true, GameLiterals.areaVisitorMaterialName); }

        public static void AreaWithoutMaterialBegin() { BuildArea(false, true, true, GameLiterals.areaVisitorMaterialName); }

        public static void AreaWithoutLightBegin() { BuildArea(true, false, true, GameLiterals.areaVisitorMaterialName); }

        public static void AreaStrangerBegin() { BuildArea(true, true, true, "Stranger"); }

        public static void AreaUnmarkedBegin() { BuildArea(true, true, true, null); }

        public static void AreaWithoutFogBegin() { BuildArea(true, true, false, GameLiterals.areaVisitorMaterialName); }

        // After the start frame: the outside colours and the fog switch, the intensity untouched.
        public static void AreaStartCheck()
        {
            Check.True(RenderSettings.fog, "fog on");
            Check.Equal(s_Area.outsideFogColor, RenderSettings.fogColor, "outside fog colour");
            Check.Equal(0.5f, RenderSettings.fogDensity, "fog density not set at start");
            Check.Equal(s_Area.outsideMaterialColor, s_Area.tintMaterial.GetColor(GameLiterals.areaTintColorProperty), "outside tint");
            Check.Equal(s_Area.outsideLightColor, s_Area.areaLight.color, "outside light colour");
            Check.Equal(0.85f, s_Area.areaLight.intensity, "intensity not set at start");
            Check.Equal(0.85f, s_Area.currentIntensity, "current intensity");
            Check.Equal(1, s_Area.fadeDirection, "outside");
        }

        // Enters; the first step runs at once with t = 0.00001.
        public static void AreaEnter()
        {
            RenderSettings.fogDensity = kSentinelFog;
            MoveVisitor(new Vector3(0, 0, 0));
            Check.Equal(0, s_Area.fadeDirection, "fading inwards");
            float t = 0.00001f;
            if (s_Area.areaLight != null)
            {
                Check.Equal(Mathf.SmoothStep(0.85f, 0.2f, t), s_Area.areaLight.intensity, "first step's intensity");
                Check.True(s_Area.areaLight.intensity <= 0.85f && s_Area.areaLight.intensity > 0.8499f, "at most a minute change");
                Check.Equal(Color.Lerp(new Color(0.5f, 0.5f, 0.5f, 1f), Color.black, t), s_Area.areaLight.color, "first step's light colour");
            }
            if (s_Area.useFog)
                Check.Equal(Mathf.SmoothStep(kSentinelFog, 0.02f, t), RenderSettings.fogDensity, "first step's fog density");
            s_Samples.Clear();
            RenderSettings.fogDensity = kSentinelFog;
        }

        public static void AreaLeave()
        {
            RenderSettings.fogDensity = kSentinelFog;
            MoveVisitor(new Vector3(10, 0, 0));
            Check.Equal(1, s_Area.fadeDirection, "fading outwards");
            s_Samples.Clear();
            RenderSettings.fogDensity = kSentinelFog;
        }

        // After each frame: whether a fade moved the fog off the sentinel; the sentinel again.
        public static void AreaSample()
        {
            Sample sample;
            sample.stepped = RenderSettings.fogDensity != kSentinelFog;
            sample.intensity = s_Area.areaLight != null ? s_Area.areaLight.intensity : -1f;
            sample.deltaTime = Time.deltaTime;
            s_Samples.Add(sample);
            RenderSettings.fogDensity = kSentinelFog;
        }

        // The intensity falls to 0.2; the fade steps once more after the first frame that shows
        // 0.2 and then stops.
        public static void AreaInwardEndCheck()
        {
            int first = s_Samples.FindIndex(s => s.intensity == 0.2f);
            Check.True(first >= 0, "the intensity reaches 0.2");
            for (int i = 1; i < s_Samples.Count; ++i)
                Check.True(s_Samples[i].intensity <= s_Samples[i - 1].intensity, "falls, frame " + i);
            for (int i = 0; i <= first + 1; ++i)
                Check.True(s_Samples[i].stepped, "steps in frame " + i);
            Check.True(first + 2 < s_Samples.Count, "frames after the end");
            for (int i = first + 2; i < s_Samples.Count; ++i)
                False(s_Samples[i].stepped, "ended, frame " + i);
            ShadowWaterCheck.Near(new Vector4(0, 0, 0, 1), (Vector4)s_Area.areaLight.color, 0.001f, "near the inside light colour");
            Check.Equal(0.2f, s_Area.currentIntensity, "current intensity read at the last step");
        }

        // Only the outward fade runs after leaving: every frame's intensity is one outward step
        // from the last, with t growing from 0.00001 by the frame time.
        public static void AreaOutwardTakesOverCheck(float intensityAtLeave)
        {
            float t = 0.00001f;
            float previous = intensityAtLeave;
            float expected = Mathf.SmoothStep(previous, 0.85f, t);
            for (int i = 0; i < s_Samples.Count; ++i)
            {
                t += s_Samples[i].deltaTime / s_Area.fadeSeconds;
                float current = expected;
                expected = Mathf.SmoothStep(current, 0.85f, t);
                if (current >= 0.85f)
                    break;
                Check.Equal(expected, s_Samples[i].intensity, "outward step " + i);
            }
            Check.Equal(0.85f, s_Samples[s_Samples.Count - 1].intensity, "back outside");
        }

        public static float AreaIntensity() { return s_Area.areaLight.intensity; }

        // Without fog: off at start and never touched by a fade.
        public static void AreaWithoutFogCheck()
        {
            False(RenderSettings.fog, "fog off");
            Check.Equal(new Color(0.3f, 0.3f, 0.3f, 1f), RenderSettings.fogColor, "fog colour untouched");
            foreach (Sample sample in s_Samples)
                False(sample.stepped, "fog density untouched");
            Check.True(s_Area.areaLight.intensity < 0.85f, "the light still fades");
        }

        // Without a material (or a light) the rest fades; without a light the fade ends one step
        // after t has reached 1.
        public static void AreaPartialCheck()
        {
            Check.True(s_Samples.Count > 0 && s_Samples[0].stepped, "the fog fades");
            if (s_Area.areaLight != null)
                Check.Equal(0.2f, s_Area.areaLight.intensity, "the light fades");
            if (s_Area.tintMaterial != null)
            {
                Check.Equal(Color.black, s_Area.tintMaterial.GetColor(GameLiterals.areaTintColorProperty), "the tint fades");
                int last = s_Samples.FindLastIndex(s => s.stepped);
                Check.True(last >= 0 && last + 1 < s_Samples.Count, "the fade without a light ends");
                float t = 0.00001f;
                for (int i = 0; i <= last; ++i)
                    t += s_Samples[i].deltaTime / s_Area.fadeSeconds;
                Check.True(t >= 1f, "the last step had t at 1 or more");
                Check.True(t - s_Samples[last].deltaTime / s_Area.fadeSeconds < 1f, "and the one before it less");
            }
        }

        // A collider without the visitor material starts nothing.
        public static void AreaStrangerCheck()
        {
            MoveVisitor(new Vector3(0, 0, 0));
            Check.Equal(1, s_Area.fadeDirection, "no fade");
            Check.Equal(0.85f, s_Area.areaLight.intensity, "light untouched");
        }

        // The coroutine objects end at once when the direction is not theirs.
        public static void FadeObjectsEndOnTheOtherDirection()
        {
            GameObject zone = Keep(new GameObject("Area"));
            AreaEnvironmentSettings area = zone.AddComponent<AreaEnvironmentSettings>();
            area.areaLight = NewLight(0.85f);
            area.useFog = false;
            area.currentIntensity = 0.85f;
            area.fadeDirection = 1;
            AreaEnvironmentFadeIn inward = area.FadeInside();
            False(inward.MoveNext(), "inward fade while fading outwards");
            Check.Equal(0.85f, area.areaLight.intensity, "nothing changed");
            area.fadeDirection = 0;
            inward = area.FadeInside();
            Check.True(inward.MoveNext(), "inward fade steps");
            Check.Equal(0.00001f, inward.t, "first t");
            area.fadeDirection = 1;
            False(inward.MoveNext(), "ends once the direction turned");
            False(inward.MoveNext(), "stays ended");
            area.currentIntensity = 0.85f;
            False(area.FadeOutside().MoveNext(), "outward fade with the intensity at its target");
        }

        // ---- light pulse ----------------------------------------------------------------------

        static LightPulse s_Pulse;
        static readonly List<Color> s_Colors = new List<Color>();
        static float s_LastIntensity;
        static float s_LastTarget;

        // A pulse whose routine waits for stepSeconds: a long wait keeps the first targets.
        public static void PulseBegin(int seed, float stepSeconds)
        {
            PresentationNative.Seed((uint)seed);
            Light light = NewLight(1f);
            light.range = 5f;
            s_Pulse = light.gameObject.AddComponent<LightPulse>();
            s_Pulse.stepSeconds = stepSeconds;
            s_Colors.Clear();
        }

        // After the first frame: the start-up took the light's values, the first routine picked.
        public static void PulseStartCheck()
        {
            Check.Equal(s_Pulse.gameObject, s_Pulse.lightObject, "own object");
            Check.True(s_Pulse.targetIntensity > 0.8f && s_Pulse.targetIntensity <= 3.5f, "target intensity in range");
            Check.True(s_Pulse.targetRange > 2.8f && s_Pulse.targetRange <= 13.5f, "target range in range");
            s_LastIntensity = s_Pulse.currentIntensity;
            s_LastTarget = s_Pulse.targetIntensity;
        }

        // One frame later: the intensity moved SmoothStep(0, 1, dt x 9) of the way to the target
        // the routines had left, and the light shows it.
        public static void PulseStepCheck()
        {
            float dt = Time.deltaTime;
            float expected = Mathf.SmoothStep(s_LastIntensity, s_LastTarget, dt * 9f);
            Check.Equal(expected, s_Pulse.currentIntensity, "smooth step towards the target");
            Check.Equal(s_Pulse.currentIntensity, s_Pulse.light.intensity, "the light shows it");
            Check.Equal(s_Pulse.currentRange, s_Pulse.light.range, "the light's range");
            Check.Equal(s_Pulse.currentColor, s_Pulse.light.color, "the light's colour");
            if (Mathf.Abs(s_LastTarget - s_LastIntensity) > 0.01f)
                ShadowWaterCheck.Near(0.216f, (s_Pulse.currentIntensity - s_LastIntensity) / (s_LastTarget - s_LastIntensity), 0.0005f,
                                      "share of the remaining distance");
            s_LastIntensity = s_Pulse.currentIntensity;
            s_LastTarget = s_Pulse.targetIntensity;
        }

        public static void PulseColorSample() { s_Colors.Add(s_Pulse.targetColor); }

        // Every target colour lies on the segment from yellow to red.
        public static void PulseColorsCheck()
        {
            Check.True(s_Pulse.restartPulse, "restarting");
            Check.True(s_Colors.Count > 0, "colours seen");
            int distinct = 0;
            foreach (Color c in s_Colors)
            {
                Check.Equal(1f, c.r, "red");
                Check.Equal(1f, c.a, "alpha");
                Check.True(c.g >= 0f && c.g <= 0.92156863f, "green " + c.g);
                Check.True(c.b >= 0f && c.b <= 0.015686275f, "blue " + c.b);
                ShadowWaterCheck.Near(c.g / 0.92156863f, c.b / 0.015686275f, 0.001f, "on the line");
                if (c != s_Colors[0])
                    ++distinct;
            }
            Check.True(distinct > 0, "new colours keep coming");
        }

        // The routine's steps: two timed waits, then the restart flag and one frame.
        public static void PulseRoutineSteps()
        {
            Light light = NewLight(1f);
            LightPulse pulse = light.gameObject.AddComponent<LightPulse>();
            pulse.stepSeconds = 0.25f;
            LightPulseRoutine routine = pulse.PulseRoutine();
            Check.True(routine.MoveNext() && routine.Current is WaitForSeconds, "first wait");
            False(pulse.restartPulse, "not yet restarting");
            Check.True(routine.MoveNext() && routine.Current is WaitForSeconds, "second wait");
            Check.True(routine.MoveNext() && routine.Current == null, "one frame");
            Check.True(pulse.restartPulse, "restart set");
            False(routine.MoveNext(), "ended");
            False(routine.MoveNext(), "stays ended");
        }
    }
}
