// Script classes whose fields the script serialization tests store and read.
using System;
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    [Serializable]
    public class MyData
    {
        public float weight;
    }

    public class WorkedLayout : MonoBehaviour
    {
        public int count;
        public bool on;
        public string title;
        public Vector3 offset;
        public MyData data;
    }

    public enum ByteEnum : byte { A, B, C }
    public enum IntEnum { A, B, C }
    public enum LongEnum : long { A, B }
    public enum ShortEnum : short { A, B }

    public class TwoBools : MonoBehaviour
    {
        public bool first;
        public bool second;
        public ByteEnum third;
    }

    public class DoubleField : MonoBehaviour
    {
        public double value;
        public int after;
    }

    public class NoFields : MonoBehaviour
    {
        public static int s_Count;
        private int m_Hidden = 4;
        public int Hidden { get { return m_Hidden; } }
    }

    public struct ScriptStruct
    {
        public int x;
    }

    [Serializable]
    public struct SerializableStruct
    {
        public int x;
    }

    [Serializable]
    public class SelfNested
    {
        public int v = 11;
        public SelfNested again;
    }

    public class SelectionBase : MonoBehaviour
    {
        public int baseFirst = 1;
        private int basePrivate = 2;
        [SerializeField] private int baseMarked = 3;
        public int BasePrivate { get { return basePrivate + baseMarked; } }
    }

    [SerializePrivateVariables]
    public class Selection : SelectionBase
    {
        public static int s_Static;
        public const int kConst = 5;
        public readonly int readOnly = 6;
        [NonSerialized] public int notSerialized;
        public long longValue;
        public uint uintValue;
        public short shortValue;
        public char charValue;
        public object objectValue;
        public ScriptStruct structValue;
        public SerializableStruct serializableStruct;
        public Selection self;
        public SelfNested selfNested;
        private int ownPrivate = 7;
        protected float ownProtected = 8;
        internal int ownInternal = 9;
        public ByteEnum byteEnum;
        public IntEnum intEnum;
        public int last = 10;
        public int OwnPrivate { get { return ownPrivate; } }
    }

    public class PrivateFields : MonoBehaviour
    {
        private int plain = 1;
        [SerializeField] private int marked = 2;
        [SerializeField] protected int markedProtected = 3;
        public int Sum { get { return plain + marked + markedProtected; } }
    }

    public class WideEnums : MonoBehaviour
    {
        public LongEnum wide;
        public ShortEnum narrow;
        public int after;
    }

    // Each link nests the next through a field whose type derives from the declaring class, so
    // only the depth bound ends the chain.
    [Serializable]
    public class ChainNode
    {
        public int value;
        public ChainLink next;
    }

    [Serializable]
    public class ChainLink : ChainNode
    {
        public int tail;
    }

    public class DeepChain : MonoBehaviour
    {
        public ChainLink root;
        public int after;
    }

    public class MathValues : MonoBehaviour
    {
        public Vector2 v2;
        public Quaternion rotation;
        public Rect area;
        public Color tint;
        public Color32 packed;
        public LayerMask mask;
        public Bounds bounds;
        public Matrix4x4 matrix;
    }

    public class CurveBetweenFloats : MonoBehaviour
    {
        public float before;
        public AnimationCurve curve;
        public float after;
    }

    public class Arrays : MonoBehaviour
    {
        public int[] numbers;
        public bool[] flags;
        public string[] names;
        public Vector3[] points;
        public List<int> list;
        public MyData[] items;
        public List<MyData> dataList;
        public Bounds[] bounds;
        public double[] doubles;
        public long[] longs;
        public Dictionary<int, int> table;
        public int after;
    }

    public class ShortEnumList : MonoBehaviour
    {
        public List<ShortEnum> shorts;
        public int after;
    }

    public class References : MonoBehaviour
    {
        public Texture2D texture;
        public VeltaEngine.Object anything;
        public WorkedLayout script;
        public Texture2D[] textures;
        public List<Texture2D> textureList;
        public int after;
    }
}
