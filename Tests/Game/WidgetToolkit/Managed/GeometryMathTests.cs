// UIGeometryMath as tables of cases: rectangles, springs, colour packing, angles and the
// half-pixel corrections of the platforms that need them.
using System;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    public static class GeometryMathTests
    {
        public static void ConstrainRectPushesBackInsideOrKeepsCovering()
        {
            ToolkitChecks.InvariantCulture();
            // x of the rectangle, area 0..200; y inside the area throughout.
            float[,] cases =
            {
                // min, max, expected offset
                { 50, 350, -50 },
                { -150, 150, 50 },
                { 0, 300, 0 },
                { 150, 250, -50 },
                { -20, 80, 20 },
                { 10, 190, 0 },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                Vector2 offset = UIGeometryMath.ConstrainRect(new Vector2(cases[i, 0], 10), new Vector2(cases[i, 1], 20),
                                                              new Vector2(0, 0), new Vector2(200, 200));
                string what = "rect " + cases[i, 0] + ".." + cases[i, 1];
                ToolkitChecks.Exactly(cases[i, 2], offset.x, what);
                ToolkitChecks.Exactly(0f, offset.y, what + " y");
            }
            Vector2 both = UIGeometryMath.ConstrainRect(new Vector2(-10, 190), new Vector2(40, 230), Vector2.zero, new Vector2(200, 200));
            ToolkitChecks.Exactly(10f, both.x, "both axes x");
            ToolkitChecks.Exactly(-30f, both.y, "both axes y");
        }

        public static void TextureRectanglesConvertBetweenPixelsAndCoordinates()
        {
            ToolkitChecks.SameRect(new Rect(0f, 0.75f, 0.25f, 0.25f), UIGeometryMath.ConvertToTexCoords(new Rect(0, 0, 64, 32), 256, 128), 0f, "top-left pixels");
            ToolkitChecks.SameRect(new Rect(0.5f, 0f, 0.5f, 0.5f), UIGeometryMath.ConvertToTexCoords(new Rect(128, 64, 128, 64), 256, 128), 0f, "bottom-right pixels");
            Rect unchanged = new Rect(3, 4, 5, 6);
            ToolkitChecks.SameRect(unchanged, UIGeometryMath.ConvertToTexCoords(unchanged, 0, 128), 0f, "width 0");
            ToolkitChecks.SameRect(unchanged, UIGeometryMath.ConvertToTexCoords(unchanged, 256, 0), 0f, "height 0");

            ToolkitChecks.SameRect(new Rect(0, 0, 64, 32), UIGeometryMath.ConvertToPixels(new Rect(0f, 0.75f, 0.25f, 0.25f), 256, 128, false), 0f, "back to pixels");
            Rect uv = new Rect(0.1f, 0.2f, 0.3f, 0.4f);
            ToolkitChecks.SameRect(new Rect(25.6f, 51.2f, 76.8f, 51.2f), UIGeometryMath.ConvertToPixels(uv, 256, 128, false), 1e-4f, "unsnapped");
            ToolkitChecks.SameRect(new Rect(26, 51, 76, 51), UIGeometryMath.ConvertToPixels(uv, 256, 128, true), 0f, "snapped edges");

            ToolkitChecks.SameRect(new Rect(2, 2, 10, 9), UIGeometryMath.MakePixelPerfect(new Rect(1.6f, 2.4f, 10.2f, 8.8f)), 0f, "edges rounded");
            // 0.5 and 2.5 round to the even neighbours.
            ToolkitChecks.SameRect(new Rect(0, 2, 2, 0), UIGeometryMath.MakePixelPerfect(new Rect(0.5f, 2.5f, 2f, 0f)), 0f, "halves to even");
            ToolkitChecks.SameRect(new Rect(26f / 256f, 1f - 102f / 128f, 51f / 256f, 51f / 128f),
                                   UIGeometryMath.MakePixelPerfect(new Rect(0.1f, 0.2f, 0.2f, 0.4f), 256, 128), 1e-6f, "coordinates on the pixel grid");
        }

        public static void SpringsStepOncePerMillisecond()
        {
            ToolkitChecks.Exactly(0f, UIGeometryMath.SpringLerp(10f, 0.0004f), "a frame of 0 ms");
            ToolkitChecks.Near(1f - (float)Math.Pow(0.99, 100), UIGeometryMath.SpringLerp(10f, 0.1f), 1e-5f, "100 ms at 10");
            ToolkitChecks.Near(0.01f, UIGeometryMath.SpringLerp(10f, 0.001f), 1e-7f, "one step");
            ToolkitChecks.Exactly(1f, UIGeometryMath.SpringLerp(2000f, 0.003f), "a strength above 1000 arrives in one step");
            ToolkitChecks.Near(100f * (1f - (float)Math.Pow(0.99, 100)), UIGeometryMath.SpringLerp(0f, 100f, 10f, 0.1f), 1e-3f, "float form");
            ToolkitChecks.Exactly(5f, UIGeometryMath.SpringLerp(5f, 100f, 10f, 0.0004f), "float form, 0 ms");
            float factor = UIGeometryMath.SpringLerp(8f, 0.05f);
            ToolkitChecks.Near(new Vector3(10f * factor, -20f * factor, 0f), UIGeometryMath.SpringLerp(Vector3.zero, new Vector3(10, -20, 0), 8f, 0.05f), 1e-5f, "Vector3 form");
            Vector2 v2 = UIGeometryMath.SpringLerp(new Vector2(1, 1), new Vector2(3, 1), 8f, 0.05f);
            ToolkitChecks.Near(1f + 2f * factor, v2.x, 1e-6f, "Vector2 form");
            Quaternion turned = UIGeometryMath.SpringLerp(Quaternion.identity, Quaternion.Euler(0, 90, 0), 10f, 0.1f);
            ToolkitChecks.Near(90f * UIGeometryMath.SpringLerp(10f, 0.1f), turned.eulerAngles.y, 1e-2f, "Quaternion form");

            Vector3 velocity = new Vector3(100, 0, 0);
            Vector3 offset = UIGeometryMath.SpringDampen(ref velocity, 9f, 0.016f);
            ToolkitChecks.Near(new Vector3(89.78f, 0, 0), offset, 0.01f, "dampened offset");
            ToolkitChecks.Near(new Vector3(86.53f, 0, 0), velocity, 0.01f, "dampened velocity");
            Vector2 velocity2 = new Vector2(0, -100);
            Vector2 step = UIGeometryMath.SpringStep(ref velocity2, 9f, 0.016f);
            ToolkitChecks.Near(-89.78f, step.y, 0.01f, "two-component offset");
            ToolkitChecks.Near(-86.53f, velocity2.y, 0.01f, "two-component velocity");
            Vector3 still = new Vector3(5, 5, 5);
            ToolkitChecks.Near(Vector3.zero, UIGeometryMath.SpringDampen(ref still, 9f, 0.0004f), 0f, "no step, no offset");
            ToolkitChecks.Near(new Vector3(5, 5, 5), still, 0f, "no step, velocity kept");
        }

        public static void SmallHelpers()
        {
            float[,] angles = { { 540, 180 }, { -190, 170 }, { 180, 180 }, { -180, -180 }, { 725, 5 }, { 0, 0 } };
            for (int i = 0; i < angles.GetLength(0); ++i)
                ToolkitChecks.Exactly(angles[i, 1], UIGeometryMath.WrapAngle(angles[i, 0]), "WrapAngle " + angles[i, 0]);

            string digits = "0719aAbBfFg:G ";
            int[] values = { 0, 7, 1, 9, 10, 10, 11, 11, 15, 15, 15, 15, 15, 15 };
            for (int i = 0; i < digits.Length; ++i)
                Check.Equal(values[i], UIGeometryMath.HexDigitValue(digits[i]), "HexDigitValue '" + digits[i] + "'");

            Check.Equal(unchecked((int)0xFF8000FF), UIGeometryMath.ColorToInt(new Color(1f, 0.5f, 0f, 1f)), "ColorToInt (0.5 gives 128, halves to even)");
            Check.Equal(0x00FF0033, UIGeometryMath.ColorToInt(new Color(0f, 1f, 0f, 0.2f)), "ColorToInt alpha in the low byte");
            Color unpacked = UIGeometryMath.IntToColor(0x01020304);
            ToolkitChecks.Exactly(0.003921568859368563f, unpacked.r, "IntToColor red step");
            ToolkitChecks.Exactly(2 * 0.003921568859368563f, unpacked.g, "IntToColor green");
            ToolkitChecks.Exactly(3 * 0.003921568859368563f, unpacked.b, "IntToColor blue");
            ToolkitChecks.Exactly(4 * 0.003921568859368563f, unpacked.a, "IntToColor alpha");
            Color white = UIGeometryMath.IntToColor(-1);
            ToolkitChecks.Exactly(255 * 0.003921568859368563f, white.r, "IntToColor of all bits");
            Check.Equal(unchecked((int)0xFF8000FF), UIGeometryMath.ColorToInt(UIGeometryMath.IntToColor(unchecked((int)0xFF8000FF))), "round trip");

            Check.Equal("0101", UIGeometryMath.IntToBinary(5, 4), "four bits");
            Check.Equal("00000001 00000010 00000011 00000100", UIGeometryMath.IntToBinary(0x01020304, 32), "bytes of 32 bits");
            Check.Equal(" 00000001 00000010", UIGeometryMath.IntToBinary(0x0102, 16), "16 bits: a separator before bit 15");
            Check.Equal("", UIGeometryMath.IntToBinary(5, 0), "no bits");
        }

        static Vector3 HalfPixel(Vector3 position, int platform)
        {
            MethodInfo method = typeof(UIGeometryMath).GetMethod("ApplyHalfPixelOffset", BindingFlags.Static | BindingFlags.NonPublic, null,
                                                                  new[] { typeof(Vector3), typeof(int) }, null);
            return (Vector3)method.Invoke(null, new object[] { position, platform });
        }

        static Vector3 HalfPixel(Vector3 position, Vector3 scale, int platform)
        {
            MethodInfo method = typeof(UIGeometryMath).GetMethod("ApplyHalfPixelOffset", BindingFlags.Static | BindingFlags.NonPublic, null,
                                                                  new[] { typeof(Vector3), typeof(Vector3), typeof(int) }, null);
            return (Vector3)method.Invoke(null, new object[] { position, scale, platform });
        }

        public static void HalfPixelOffsetOnlyOnThreeDesktopPlatforms()
        {
            Vector3 p = new Vector3(10, 20, 3);
            Check.Equal(8, Application.platform, "this device");
            ToolkitChecks.Near(p, UIGeometryMath.ApplyHalfPixelOffset(p), 0f, "on this device");
            ToolkitChecks.Near(p, UIGeometryMath.ApplyHalfPixelOffset(p, new Vector3(2, 2, 1)), 0f, "on this device, with scale");
            int[] platforms = { 0, 2, 5, 7, 8, 9, 11 };
            bool[] shifted = { false, true, true, true, false, false, false };
            for (int i = 0; i < platforms.Length; ++i)
            {
                Vector3 expected = shifted[i] ? new Vector3(9.5f, 20.5f, 3) : p;
                ToolkitChecks.Near(expected, HalfPixel(p, platforms[i]), 0f, "platform " + platforms[i]);
            }
            ToolkitChecks.Near(new Vector3(9.5f, 20f, 3), HalfPixel(p, new Vector3(2, 3, 1), 2), 0f, "even x scale, odd y scale");
            ToolkitChecks.Near(new Vector3(10f, 20.5f, 3), HalfPixel(p, new Vector3(1.2f, 3.9f, 1), 5), 0f, "scales rounded first");
            ToolkitChecks.Near(p, HalfPixel(p, new Vector3(2, 2, 1), 8), 0f, "code 8 with scale");
        }

        // The log keeps at most 21 lines, dropping the oldest first.
        public static void DebugLogKeepsTwentyOneLines()
        {
            System.Collections.Generic.List<string> lines = (System.Collections.Generic.List<string>)ToolkitChecks.Field(typeof(UIDebugLog), "s_Lines");
            lines.Clear();
            for (int i = 0; i < 30; ++i)
                UIDebugLog.Log("line " + i);
            Check.Equal(21, lines.Count, "lines held");
            Check.Equal("line 9", lines[0], "oldest kept");
            Check.Equal("line 29", lines[20], "newest");
            GameObject holder = GameObject.Find(ToolkitLiterals.kDebugLogObject);
            Check.True(holder != null && holder.GetComponent<UIDebugLog>() != null, "one log object");
            Check.Equal(1, UIToolkitUtil.FindActive<UIDebugLog>().Length, "one log component");
            VeltaEngine.Object.DestroyImmediate(holder);
            lines.Clear();
        }
    }
}
