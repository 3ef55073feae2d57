namespace VeltaScript.Lang
{
    public static class DialectRuntimeHelpers
    {
        // The class library's single-precision parse: a double parse with the float number
        // styles, then a range check that throws OverflowException beyond the float range.
        public static float ToFloat(string value)
        {
            return float.Parse(value);
        }
    }
}
