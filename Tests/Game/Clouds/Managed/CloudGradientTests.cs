// The height and light gradients: evaluation, spans, ordering, sorting and their faults.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class CloudGradientTests
    {
        public static void Clear() { CloudScene.Clear(); }

        static CloudHeightColorKey Height(float time, Color color, bool isFixed = false)
        {
            CloudHeightColorKey key = new CloudHeightColorKey();
            key.time = time;
            key.color = color;
            key.isFixed = isFixed;
            return key;
        }

        static CloudLightColorKey Light(float time, Color color, bool isFixed = false)
        {
            CloudLightColorKey key = new CloudLightColorKey();
            key.time = time;
            key.color = color;
            key.isFixed = isFixed;
            return key;
        }

        static TestCloud Cloud()
        {
            RecordingParticleComponent writer;
            return CloudScene.MakeStartedCloud(out writer);
        }

        public static void NewKeys()
        {
            CloudHeightColorKey height = new CloudHeightColorKey();
            Check.Equal("False 0 " + Color.white, height.isFixed + " " + height.time + " " + height.color, "a new height key");
            CloudLightColorKey light = new CloudLightColorKey();
            Check.Equal("False -1 " + Color.white, light.isFixed + " " + light.time + " " + light.color, "a new light key");
        }

        public static void EvaluationInterpolatesAndClamps()
        {
            TestCloud cloud = Cloud();
            cloud.heightGradient = new[] { Height(0, Color.gray), Height(1, Color.white) };
            cloud.RebuildHeightGradientSpans();
            CloudScene.Near(new Color(0.625f, 0.625f, 0.625f, 1), cloud.EvaluateHeightColor(0.25f), 1e-6f, "t 0.25");
            Check.Equal(Color.white, cloud.EvaluateHeightColor(1.5f), "beyond the last key: its colour");

            cloud.heightGradient = new[] { Height(0, Color.black), Height(0.5f, Color.red), Height(1, Color.white) };
            cloud.RebuildHeightGradientSpans();
            CloudScene.Near(new Color(1, 0.5f, 0.5f, 1), cloud.EvaluateHeightColor(0.75f), 1e-6f, "t 0.75 in the second segment");
            CloudScene.Near(new Color(0.5f, 0, 0, 1), cloud.EvaluateHeightColor(0.25f), 1e-6f, "t 0.25 in the first");
            Check.Equal(Color.red, cloud.EvaluateHeightColor(-1f), "before the first key: the last segment's first key");

            cloud.lightGradient = new[] { Light(-1, Color.white), Light(1, Color.black) };
            cloud.RebuildLightGradientSpans();
            CloudScene.Near(new Color(0.5f, 0.5f, 0.5f, 1), cloud.EvaluateLightColor(0f), 1e-6f, "the light gradient at 0");

            float[] spans = (float[])cloud.PrivateObject("lightGradientSpans");
            cloud.lightGradient = new[] { Light(-1, Color.white), Light(0, Color.black) };
            cloud.RebuildLightGradientSpans();
            Check.True(spans == (float[])cloud.PrivateObject("lightGradientSpans"), "a spans array of the right length is kept");
            Check.Equal(1f, spans[0], "and refilled");

            CloudDescriptorRecord record = cloud.GetDescriptor();
            CloudScene.Near(new Color(1, 0.5f, 0.5f, 1), record.EvaluateHeightColor(0.75f), 1e-6f, "the descriptor evaluates the same arrays");
            CloudScene.Near(new Color(0.5f, 0.5f, 0.5f, 1), record.EvaluateLightColor(-0.5f), 1e-6f, "both of them");
        }

        // Keys of equal time made the span infinite and the colour at that time not a number.
        public static void EqualTimesTakeTheLaterColour()
        {
            TestCloud cloud = Cloud();
            cloud.heightGradient = new[] { Height(0, Color.black), Height(0, Color.red), Height(1, Color.white) };
            cloud.RebuildHeightGradientSpans();
            Check.Equal(Color.red, cloud.EvaluateHeightColor(0f), "at the shared time");
            cloud.heightGradient = new[] { Height(0, Color.black), Height(0.5f, Color.red), Height(0.5f, Color.blue) };
            cloud.RebuildHeightGradientSpans();
            Check.Equal(Color.red, cloud.EvaluateHeightColor(0.5f), "the first segment holds its end");
            Check.Equal(Color.blue, cloud.EvaluateHeightColor(0.75f), "beyond: the later key of the equal segment");
            Color c = cloud.GetDescriptor().EvaluateHeightColor(0.5f);
            Check.True(!float.IsNaN(c.r + c.g + c.b + c.a), "never not a number");
        }

        // Fewer than two keys: the index error (the spans are empty; rebuilding them once failed
        // on a negative length); no spans: the null-reference error.
        public static void TooFewKeysFailToEvaluate()
        {
            TestCloud cloud = Cloud();
            Check.Throws<NullReferenceException>(() => new CloudDescriptorRecord().EvaluateHeightColor(0f), "no arrays");
            cloud.RebuildHeightGradientSpans();
            Check.Equal(0, ((float[])cloud.PrivateObject("heightGradientSpans")).Length, "no keys, no spans");
            Check.Throws<IndexOutOfRangeException>(() => cloud.EvaluateHeightColor(0f), "no keys");
            cloud.lightGradient = new[] { Light(0, Color.red) };
            cloud.RebuildLightGradientSpans();
            Check.Throws<IndexOutOfRangeException>(() => cloud.EvaluateLightColor(0f), "one key");
        }

        public static void FixedKeysStayOutermost()
        {
            CloudHeightColorKey fixedBottom = Height(0, Color.gray, true), fixedTop = Height(1, Color.white, true);
            CloudHeightColorKey userBottom = Height(0, Color.red), userTop = Height(1, Color.red), middle = Height(0.5f, Color.red);
            Check.Equal(-1, fixedBottom.CompareTo(userBottom), "the fixed key at 0 first");
            Check.Equal(1, userBottom.CompareTo(fixedBottom), "the user key at 0 after it");
            Check.Equal(1, fixedTop.CompareTo(userTop), "the fixed key at 1 last");
            Check.Equal(-1, userTop.CompareTo(fixedTop), "the user key at 1 before it");
            Check.Equal(0, userTop.CompareTo(Height(1, Color.blue)), "two user keys of one time");
            Check.Equal(-1, middle.CompareTo(userTop), "otherwise by time");
            CloudHeightColorKey fixedMiddle = Height(0.5f, Color.red, true);
            Check.Equal(0, fixedMiddle.CompareTo(middle), "fixed keys order only at the ends");

            CloudLightColorKey lightBottom = Light(-1, Color.white, true);
            Check.Equal(-1, lightBottom.CompareTo(Light(-1, Color.red)), "the light gradient's lower end is -1");
            Check.Equal(0, Light(0, Color.white, true).CompareTo(Light(0, Color.red)), "0 is inside the light range");
            Check.Equal(1, Light(1, Color.gray, true).CompareTo(Light(1, Color.red)), "its upper end is 1");

            TestCloud cloud = Cloud();
            Check.True(cloud.isHeightGradientSorted && cloud.isLightGradientSorted, "empty gradients are sorted");
            cloud.heightGradient = new[] { userTop };
            Check.True(cloud.isHeightGradientSorted, "a single key is sorted");
            cloud.heightGradient = new[] { fixedTop, middle, userTop, userBottom, fixedBottom };
            Check.True(!cloud.isHeightGradientSorted, "out of order");
            cloud.SortHeightGradient();
            Check.True(cloud.isHeightGradientSorted, "sorted");
            Check.True(cloud.heightGradient[0] == fixedBottom && cloud.heightGradient[1] == userBottom && cloud.heightGradient[2] == middle &&
                       cloud.heightGradient[3] == userTop && cloud.heightGradient[4] == fixedTop, "fixed, user, middle, user, fixed");
            cloud.lightGradient = new[] { Light(1, Color.red), Light(-0.5f, Color.red) };
            cloud.SortLightGradient();
            Check.Equal(-0.5f, cloud.lightGradient[0].time, "the light gradient sorts by time");
        }

        // Missing end keys are added and the gradient sorted; present ones are kept.
        public static void EnsureEndsAddsOnlyWhatIsMissing()
        {
            TestCloud cloud = Cloud();
            CloudNative.SetPlaying(false);
            CloudHeightColorKey user = Height(1, Color.red);
            CloudHeightColorKey top = Height(1, Color.blue, true);
            cloud.heightGradient = new[] { top, user };
            cloud.EnsureHeightGradientEnds();
            Check.Equal(3, cloud.heightGradient.Length, "only the bottom key was added");
            Check.True(cloud.heightGradient[0].isFixed && cloud.heightGradient[0].time == 0f && cloud.heightGradient[0].color == Color.gray, "gray at 0");
            Check.True(cloud.heightGradient[1] == user && cloud.heightGradient[2] == top, "then sorted");
            cloud.lightGradient = new[] { Light(-1, Color.red) };
            cloud.EnsureLightGradientEnds();
            Check.Equal(3, cloud.lightGradient.Length, "a user key at -1 is not an end key");
            Check.True(cloud.lightGradient[0].isFixed && cloud.lightGradient[0].color == Color.white, "the fixed white key first");
            Check.True(cloud.lightGradient[2].isFixed && cloud.lightGradient[2].time == 1f && cloud.lightGradient[2].color == Color.gray, "gray at 1 last");
        }
    }
}
