// The toolkit's growable array for geometry and other per-frame lists. Its storage and count are
// public so that widgets and panels refill the same arrays frame after frame: Clear keeps the
// storage, growth doubles it (at least 32), and nothing shrinks unless asked (Trim, ToArray,
// Release). Indexing reaches the whole storage, not only the elements in use.
using System.Collections.Generic;

public class UIFastList<T>
{
    const int kMinimumCapacity = 32;

    public T[] buffer;
    public int size = 0;

    public UIFastList() {}

    // A list without storage fails like an index outside the storage.
    public T this[int i]
    {
        get
        {
            if (buffer == null)
                throw new System.IndexOutOfRangeException();
            return buffer[i];
        }
        set
        {
            if (buffer == null)
                throw new System.IndexOutOfRangeException();
            buffer[i] = value;
        }
    }

    public UIFastListEnumerator<T> GetEnumerator() { return new UIFastListEnumerator<T>(this); }

    public void AllocateMore()
    {
        T[] grown = buffer != null ? new T[System.Math.Max(buffer.Length << 1, kMinimumCapacity)] : new T[kMinimumCapacity];
        if (buffer != null && size > 0)
            buffer.CopyTo(grown, 0);
        buffer = grown;
    }

    public void Trim()
    {
        if (size > 0)
        {
            if (size < buffer.Length)
            {
                T[] trimmed = new T[size];
                for (int i = 0; i < size; ++i)
                    trimmed[i] = buffer[i];
                buffer = trimmed;
            }
        }
        else
            buffer = null;
    }

    public void Clear() { size = 0; }

    public void Release()
    {
        size = 0;
        buffer = null;
    }

    public void Add(T item)
    {
        if (buffer == null || size == buffer.Length)
            AllocateMore();
        buffer[size++] = item;
    }

    public void Remove(T item)
    {
        if (buffer == null)
            return;
        EqualityComparer<T> comparer = EqualityComparer<T>.Default;
        for (int i = 0; i < size; ++i)
        {
            if (comparer.Equals(buffer[i], item))
            {
                RemoveSlot(i);
                return;
            }
        }
    }

    public void RemoveAt(int index)
    {
        if (buffer != null && index < size)
            RemoveSlot(index);
    }

    // The last element's slot keeps a copy of it: only the elements below size are the list.
    void RemoveSlot(int index)
    {
        --size;
        buffer[index] = default(T);
        for (int i = index; i < size; ++i)
            buffer[i] = buffer[i + 1];
    }

    // The storage itself, trimmed to the elements in use; none for an empty list.
    public T[] ToArray()
    {
        Trim();
        return buffer;
    }
}
