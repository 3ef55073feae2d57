// Tests of the dialect's managed helpers: growing arrays, bad indexes, conversions.
using System;
using VeltaScript.Lang;

namespace BindingTests
{
    public static class DialectTests
    {
        public static void WritingPastTheEndGrowsWithNulls()
        {
            DynamicArray array = new DynamicArray();
            array[5] = "x";
            Check.Equal(6, array.length, "length");
            for (int i = 0; i < 5; i++)
                Check.True(array[i] == null, "element " + i + " is null");
            Check.Equal("x", array[5], "element 5");
            array[2] = 7;
            Check.Equal(6, array.length, "writing inside keeps the length");
            Check.Equal(",,7,,,x", array.ToString(), "ToString joins with the separator");
            Check.Equal("*-*-7*-*-*-x", array.Join("*-"), "Join");
        }

        public static void LengthGrowsAndShrinks()
        {
            DynamicArray array = new DynamicArray();
            array.length = 3;
            Check.Equal(3, array.length, "three");
            Check.True(array[0] == null && array[1] == null && array[2] == null, "three nulls");
            array[1] = "b";
            array.length = 2;
            Check.Equal(2, array.length, "shrunk");
            Check.Equal("b", array[1], "kept");
            array.length = 0;
            Check.Equal(0, array.length, "emptied");
            Check.Equal(0, array.GrowTo(0), "nothing to add");
            Check.Equal(4, array.GrowTo(4), "four added");
            Check.Equal(2, array.GrowTo(2), "a shorter length comes back unchanged");
            Check.Equal(4, array.length, "not shrunk by GrowTo");
        }

        public static void BadIndexesThrow()
        {
            DynamicArray array = new DynamicArray();
            array.length = 2;
            Check.Throws<ArgumentOutOfRangeException>(() => { object o = array[2]; }, "read past the end");
            Check.Throws<ArgumentOutOfRangeException>(() => { array[-1] = 1; }, "negative index");
            Check.Throws<OverflowException>(() => { array[int.MaxValue] = 1; }, "index + 1 overflows");
            Check.Equal(2, array.length, "unchanged");
        }

        public static void ConvertToArrayTypes()
        {
            DynamicArray array = new DynamicArray();
            array[0] = "a";
            array[1] = "b";
            string[] strings = (string[])array.ConvertTo(typeof(string[]));
            Check.Equal(2, strings.Length, "length");
            Check.Equal("a", strings[0], "first");
            Check.Equal("b", strings[1], "second");
            Check.True(object.ReferenceEquals(array, array.ConvertTo(typeof(string))), "a non-array type gives the array itself");
            Check.Throws<InvalidCastException>(() => array.ToTypedArray(typeof(int)), "elements of another type");
        }

        public static void ToFloatParsesAndChecksTheRange()
        {
            Check.Equal(1.5f, DialectRuntimeHelpers.ToFloat("1.5"), "1.5");
            Check.Equal(-2e10f, DialectRuntimeHelpers.ToFloat("-2e10"), "exponent");
            Check.Throws<OverflowException>(() => DialectRuntimeHelpers.ToFloat("1e39"), "beyond the float range");
            Check.Throws<FormatException>(() => DialectRuntimeHelpers.ToFloat("abc"), "not a number");
        }
    }
}
