// Binding tests of Material: passes, tags, queue, colours, property names, shaders.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class MaterialTests
    {
        const string kOnePass = "Shader \"Test/OnePass\" { Properties { _Color (\"Colour\", Color) = (1, 0, 0, 1) _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Cull Off Color [_Color] } } }";

        public static void PassesOutsideTheMaterialAreRefused()
        {
            Material material = new Material(kOnePass);
            Check.Equal(1, material.passCount, "the pass count");
            Check.True(material.SetPass(0), "pass 0");
            Check.True(!material.SetPass(2), "pass 2");
            Check.True(!material.SetPass(-1), "pass -1");
        }

        public static void TagsQueueAndColours()
        {
            Material material = new Material(kOnePass);
            Check.Equal("Opaque", material.GetTag("RenderType", false, "none"), "a tag of the shader");
            Check.Equal("", material.GetTag("Missing", true), "a missing tag with two arguments");
            Check.Equal("none", material.GetTag("Missing", false, "none"), "a missing tag");
            material.renderQueue = 3000;
            Check.Equal(1f, material.color.r, "the main colour's default");
            material.color = new Color(0.25f, 0.5f, 0.75f, 1f);
            Check.Equal(0.5f, material.GetColor("_Color").g, "the main colour is _Color");
            material.SetVector("_Color", new Vector4(1f, 2f, 3f, 4f));
            Check.Equal(3f, material.GetVector("_Color").z, "a vector is a colour");
            Check.True(material.HasProperty("_MainTex"), "the main texture property");
            Check.True(!material.HasProperty("_Other"), "an undeclared property");
            material.SetFloat("_Shine", 2f);
            Check.Equal(2f, material.GetFloat("_Shine"), "a live float");
            Check.True(material.shader.isSupported, "the shader from text");
            Check.Equal(material.shader, new Material(material).shader, "a copy shares the shader");
        }

        public static void LongAndNonAsciiNamesReachTheSameProperty()
        {
            Material material = new Material(kOnePass);
            string longName = new string('p', 256);
            material.SetFloat(longName, 3f);
            Check.Equal(3f, material.GetFloat(longName), "a 256-character name");
            material.SetFloat("_Größe", 4f);
            Check.Equal(4f, material.GetFloat("_Größe"), "a non-ASCII name");
        }

        public static void ShadersAreFoundByNameAndCreatingWithoutAShaderThrows()
        {
            Check.True(Shader.Find("No Such Shader") == null, "an unknown shader");
            Check.Throws<NullReferenceException>(() => new Material((Shader)null), "a null shader");
            Shader.SetGlobalFloat("_GlobalShine", 1f);
            Shader.SetGlobalColor("_GlobalTint", new Color(1f, 1f, 1f, 1f));
            for (int i = 0; i < 70; i++)
                Shader.EnableKeyword("KEYWORD_" + i);
            Shader.DisableKeyword("KEYWORD_0");
            Shader.globalMaximumLOD = 300;
        }
    }
}
