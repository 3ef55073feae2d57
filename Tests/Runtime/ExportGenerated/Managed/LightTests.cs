// Binding tests of Light and RenderSettings.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    // Light and RenderSettings seen from scripts; the native side puts render settings in the
    // level first.
    public static class LightTests
    {
        public static void LightSettersClampAndReadBack()
        {
            VeltaEngine.Light light = new GameObject("lamp").AddComponent<VeltaEngine.Light>();
            Check.Equal(10.0f, light.range, "default range");
            Check.Equal(1.0f, light.intensity, "default intensity");
            light.range = -5.0f;
            Check.Equal(0.0f, light.range, "negative range");
            light.range = 4.0f;
            Check.Equal(4.0f, light.range, "range");
            light.intensity = 9.0f;
            Check.Equal(8.0f, light.intensity, "intensity above 8");
            light.intensity = -1.0f;
            Check.Equal(0.0f, light.intensity, "negative intensity");
            light.color = new Color(0.25f, 0.5f, 0.75f, 0.5f);
            Color color = light.color;
            Check.Equal(0.25f, color.r, "r");
            Check.Equal(0.75f, color.b, "b");
            Check.Equal(0.5f, color.a, "a");
            Object.DestroyImmediate(light.gameObject);
            Check.Throws<NullReferenceException>(() => { float range = light.range; }, "destroyed range");
            Check.Throws<NullReferenceException>(() => light.color = Color.white, "destroyed colour");
        }

        public static void FogSettingsReadBackUnclamped()
        {
            Check.Equal(false, RenderSettings.fog, "fog off");
            Check.Equal(0.01f, RenderSettings.fogDensity, "default density");
            RenderSettings.fog = true;
            RenderSettings.fogDensity = 2.0f;
            RenderSettings.fogColor = new Color(0.1f, 0.2f, 0.3f, 1.0f);
            Check.Equal(true, RenderSettings.fog, "fog on");
            Check.Equal(2.0f, RenderSettings.fogDensity, "density not clamped");
            Check.Equal(0.2f, RenderSettings.fogColor.g, "colour");
            RenderSettings.fog = false;
        }

        public static void SkyboxKeepsItsMaterial()
        {
            Skybox sky = new GameObject("sky").AddComponent<Skybox>();
            Check.True(sky.material == null, "no material at first");
            Material material = new Material("Shader \"Sky\" { SubShader { Pass { Color (1,0,0,1) } } }");
            sky.material = material;
            Check.Equal(material, sky.material, "the material set");
            sky.material = null;
            Check.True(sky.material == null, "cleared");
            Object.DestroyImmediate(sky.gameObject);
            Check.Throws<NullReferenceException>(() => { Material m = sky.material; }, "destroyed skybox");
        }
    }
}
