// Tests of the managed-only records BoneWeight and CompilerRuleAttribute.
using System;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    // BoneWeight and CompilerRuleAttribute: managed only.
    public static class SmallRecordTests
    {
        // Only weight0 and boneIndex0 have setters: the others are filled as the engine fills them,
        // field by field.
        static BoneWeight Weights(float w0, float w1, float w2, float w3, int i0, int i1, int i2, int i3)
        {
            object boxed = new BoneWeight();
            float[] weights = { w0, w1, w2, w3 };
            int[] indices = { i0, i1, i2, i3 };
            for (int k = 0; k < 4; k++)
            {
                typeof(BoneWeight).GetField("m_Weight" + k, BindingFlags.Instance | BindingFlags.NonPublic).SetValue(boxed, weights[k]);
                typeof(BoneWeight).GetField("m_BoneIndex" + k, BindingFlags.Instance | BindingFlags.NonPublic).SetValue(boxed, indices[k]);
            }
            return (BoneWeight)boxed;
        }

        public static void BoneWeightAccessorsReadTheFieldsInOrder()
        {
            BoneWeight w = Weights(0.1f, 0.2f, 0.3f, 0.4f, 5, 6, 7, 8);
            Check.Equal(0.1f, w.weight0, "weight0");
            Check.Equal(0.2f, w.weight1, "weight1");
            Check.Equal(0.3f, w.weight2, "weight2");
            Check.Equal(0.4f, w.weight3, "weight3");
            Check.Equal(5, w.boneIndex0, "boneIndex0");
            Check.Equal(6, w.boneIndex1, "boneIndex1");
            Check.Equal(7, w.boneIndex2, "boneIndex2");
            Check.Equal(8, w.boneIndex3, "boneIndex3");
            w.weight0 = 0.75f;
            w.boneIndex0 = 9;
            Check.Equal(0.75f, w.weight0, "weight0 set");
            Check.Equal(9, w.boneIndex0, "boneIndex0 set");
            Check.Equal(0.2f, w.weight1, "the rest unchanged");
        }

        public static void BoneWeightHashMixesShiftedIndicesAndWeightBits()
        {
            // 1 ^ (2 << 2) ^ (8 >> 2) ^ (6 >> 1) = 8; the bits of 1.0 (0x3F800000) << 5 and of 0.5
            // (0x3F000000) << 4 are both 0xF0000000 and cancel; 0.25 (0x3E800000) >> 4 = 0x03E80000.
            Check.Equal(0x03E80008, Weights(1f, 0.5f, 0.25f, 0f, 1, 2, 8, 6).GetHashCode(), "hash");
            // -8 >> 2 is -2: the shift keeps the sign.
            Check.Equal(-2, Weights(0f, 0f, 0f, 0f, 0, 0, -8, 0).GetHashCode(), "arithmetic shift");
            Check.Equal(-1, Weights(0f, 0f, 0f, 0f, 0, 0, 0, -1).GetHashCode(), "index 3 shifted by one");
        }

        public static void BoneWeightEqualityIsExactOnIndicesAndApproximateOnWeights()
        {
            BoneWeight a = Weights(0.5f, 0.25f, 0.125f, 0.125f, 1, 2, 3, 4);
            Check.True(a.Equals(Weights(0.5f, 0.25f, 0.125f, 0.125f, 1, 2, 3, 4)), "the same");
            Check.True(a.Equals(Weights(0.500001f, 0.25f, 0.125f, 0.125f, 1, 2, 3, 4)), "weights within the vector tolerance");
            Check.True(!a.Equals(Weights(0.51f, 0.25f, 0.125f, 0.125f, 1, 2, 3, 4)), "another weight");
            Check.True(!a.Equals(Weights(0.5f, 0.25f, 0.125f, 0.125f, 1, 2, 3, 5)), "another index");
            Check.True(!a.Equals(new Vector4(0.5f, 0.25f, 0.125f, 0.125f)), "another type");
            Check.True(!a.Equals(null), "null");
        }

        public static void CompilerRuleKeepsTheRuleByName()
        {
            Check.Equal("Loops", new CompilerRuleAttribute("Loops").text, "from a string");
            Check.Equal("3", new CompilerRuleAttribute((CompilerRule)3).text, "from a rule value");
            Check.True(typeof(Attribute).IsAssignableFrom(typeof(CompilerRuleAttribute)), "an attribute");
        }
    }
}
