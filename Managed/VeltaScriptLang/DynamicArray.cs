using System;
using System.Collections;
using DialectRuntime;

namespace VeltaScript.Lang
{
    // The growable untyped array that the dialect's array literals and untyped arrays compile to.
    // Writing past the end grows the array with null elements; only the length setter shrinks it.
    public class DynamicArray : CollectionBase
    {
        private const string kSeparator = ",";

        public DynamicArray() {}

        public int length
        {
            get { return InnerList.Count; }
            set
            {
                GrowTo(value);
                if (value < InnerList.Count)
                    InnerList.RemoveRange(value, checked(InnerList.Count - value));
            }
        }

        public object ConvertTo(Type toType)
        {
            if (toType.IsArray)
                return ToTypedArray(toType.GetElementType());
            return this;
        }

        public Array ToTypedArray(Type elementType)
        {
            return InnerList.ToArray(elementType);
        }

        public override string ToString()
        {
            return Join(kSeparator);
        }

        public string Join(string separator)
        {
            return Builtins.join(InnerList, separator);
        }

        public object this[int index]
        {
            get { return InnerList[index]; }
            set
            {
                GrowTo(checked(index + 1));
                InnerList[index] = value;
            }
        }

        // Every value is accepted, null included.
        protected override void OnValidate(object value) {}

        // The number of null elements appended to reach the length; a shorter length is returned
        // unchanged.
        public int GrowTo(int length)
        {
            if (length < InnerList.Count)
                return length;
            int added = checked(length - InnerList.Count);
            for (int i = 0; i < added; i++)
                InnerList.Add(null);
            return added;
        }
    }
}
