// UIFastList: storage growth, clearing without freeing, trimming into the array form, removal
// keeping the order, and an enumeration that reads the size at every step.
using System;
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public static class FastListTests
    {
        static UIFastList<int> Counting(int count)
        {
            UIFastList<int> list = new UIFastList<int>();
            for (int i = 0; i < count; ++i)
                list.Add(i);
            return list;
        }

        public static void GrowsByDoublingFromThirtyTwoAndClearKeepsTheStorage()
        {
            ToolkitChecks.InvariantCulture();
            UIFastList<int> list = new UIFastList<int>();
            Check.True(list.buffer == null && list.size == 0, "a new list has no storage");
            int[] capacities = new int[33];
            for (int i = 0; i < 33; ++i)
            {
                list.Add(i);
                capacities[i] = list.buffer.Length;
            }
            Check.Equal(32, capacities[0], "first add");
            Check.Equal(32, capacities[31], "32nd add");
            Check.Equal(64, capacities[32], "33rd add");
            for (int i = 33; i < 40; ++i)
                list.Add(i);
            int[] storage = list.buffer;
            list.Clear();
            Check.Equal(0, list.size, "size after Clear");
            Check.True(ReferenceEquals(storage, list.buffer), "Clear keeps the storage");
            Check.Equal(64, list.buffer.Length, "capacity after Clear");
            Check.Equal(39, list[39], "the 40th element is still reachable");
            list[50] = 7;
            Check.Equal(7, list.buffer[50], "writes reach the whole storage");
            Check.Throws<IndexOutOfRangeException>(() => { int x = list[64]; }, "outside the storage");
            Check.Throws<IndexOutOfRangeException>(() => { int x = new UIFastList<int>()[0]; }, "a list without storage");
            list.Release();
            Check.True(list.buffer == null && list.size == 0, "Release drops the storage");
        }

        public static void ToArrayTrimsAndTheArrayBecomesTheStorage()
        {
            UIFastList<int> list = Counting(40);
            int[] array = list.ToArray();
            Check.Equal(40, array.Length, "array length");
            Check.True(ReferenceEquals(array, list.buffer), "the array is the storage");
            for (int i = 0; i < 40; ++i)
                Check.Equal(i, array[i], "element " + i);
            list.Add(40);
            Check.Equal(80, list.buffer.Length, "growth from a trimmed capacity");
            Check.Equal(40, list[40], "appended element");
            int[] again = list.ToArray();
            Check.Equal(41, again.Length, "ToArray of 41 in 80");
            Check.True(ReferenceEquals(again, list.buffer), "trimmed again into the storage");

            UIFastList<int> full = Counting(32);
            int[] storage = full.buffer;
            Check.True(ReferenceEquals(storage, full.ToArray()), "a full list hands out its storage unchanged");

            UIFastList<int> emptied = Counting(3);
            emptied.Clear();
            Check.True(emptied.ToArray() == null, "ToArray of an empty list gives none");
            Check.True(emptied.buffer == null, "and drops the storage");
            Check.True(new UIFastList<int>().ToArray() == null, "ToArray without storage");
        }

        struct RemoveCase
        {
            public string name;
            public int[] start;
            public Action<UIFastList<int>> remove;
            public int[] expected;
        }

        public static void RemovalKeepsTheOrderAndRemovesOneElement()
        {
            RemoveCase[] cases =
            {
                new RemoveCase { name = "first of two equal values", start = new[] { 4, 7, 4, 9 }, remove = l => l.Remove(4), expected = new[] { 7, 4, 9 } },
                new RemoveCase { name = "absent value", start = new[] { 1, 2 }, remove = l => l.Remove(5), expected = new[] { 1, 2 } },
                new RemoveCase { name = "last value", start = new[] { 1, 2, 3 }, remove = l => l.Remove(3), expected = new[] { 1, 2 } },
                new RemoveCase { name = "RemoveAt 1", start = new[] { 1, 2, 3 }, remove = l => l.RemoveAt(1), expected = new[] { 1, 3 } },
                new RemoveCase { name = "RemoveAt size", start = new[] { 1, 2, 3 }, remove = l => l.RemoveAt(3), expected = new[] { 1, 2, 3 } },
                new RemoveCase { name = "RemoveAt beyond size", start = new[] { 1, 2, 3 }, remove = l => l.RemoveAt(40), expected = new[] { 1, 2, 3 } },
            };
            foreach (RemoveCase c in cases)
            {
                UIFastList<int> list = new UIFastList<int>();
                foreach (int value in c.start)
                    list.Add(value);
                c.remove(list);
                Check.Equal(c.expected.Length, list.size, c.name + ": size");
                for (int i = 0; i < c.expected.Length; ++i)
                    Check.Equal(c.expected[i], list[i], c.name + ": element " + i);
            }

            // The slot past the new end keeps a copy of the former last element.
            UIFastList<int> moved = new UIFastList<int>();
            foreach (int value in new[] { 5, 6, 7 })
                moved.Add(value);
            moved.RemoveAt(0);
            Check.Equal(7, moved.buffer[2], "former last slot");

            Check.Throws<IndexOutOfRangeException>(() => moved.RemoveAt(-1), "a negative index");
            UIFastList<int> bare = new UIFastList<int>();
            bare.Remove(1);
            bare.RemoveAt(0);
            Check.True(bare.buffer == null && bare.size == 0, "removal without storage does nothing");

            // Values compare by value, objects by reference.
            UIFastList<Vector3> vectors = new UIFastList<Vector3>();
            vectors.Add(new Vector3(1, 2, 3));
            vectors.Add(new Vector3(4, 5, 6));
            vectors.Remove(new Vector3(1, 2, 3));
            Check.Equal(1, vectors.size, "a vector equal by value is removed");
            UIFastList<object> objects = new UIFastList<object>();
            string first = new string('a', 2);
            objects.Add(first);
            objects.Remove(new string('a', 2));
            Check.Equal(0, objects.size, "strings compare by their default equality");
            object held = new object();
            objects.Add(held);
            objects.Remove(new object());
            Check.Equal(1, objects.size, "another object is not removed");
        }

        public static void EnumerationDeliversElementsAddedMeanwhile()
        {
            List<int> seen = new List<int>();
            foreach (int value in new UIFastList<int>())
                seen.Add(value);
            Check.Equal(0, seen.Count, "a list without storage yields nothing");

            UIFastList<int> list = Counting(3);
            foreach (int value in list)
            {
                seen.Add(value);
                if (value == 1)
                    list.Add(10);
            }
            Check.Equal("0 1 2 10", string.Join(" ", seen), "index order, additions delivered");

            seen.Clear();
            UIFastList<int> shrinking = Counting(4);
            foreach (int value in shrinking)
            {
                seen.Add(value);
                if (value == 0)
                    shrinking.RemoveAt(3);
            }
            Check.Equal("0 1 2", string.Join(" ", seen), "removed elements are skipped");

            UIFastListEnumerator<int> walk = list.GetEnumerator();
            Check.True(walk.MoveNext(), "first step");
            Check.Equal(0, walk.Current, "current");
            Check.Equal((object)0, ((System.Collections.IEnumerator)walk).Current, "current as an object");
            walk.Dispose();
            Check.Equal(-1, walk.state, "disposed");
            Check.True(!walk.MoveNext(), "a disposed enumerator ends");
            Check.Throws<NotSupportedException>(() => walk.Reset(), "Reset");
        }
    }
}
