// Walks a UIFastList by index, reading the list's size at every step: elements added while the
// walk runs are delivered, removed ones skipped.
using System;
using System.Collections;
using System.Collections.Generic;

public class UIFastListEnumerator<T> : IEnumerator<T>
{
    const int kBefore = 0;
    const int kRunning = 1;
    const int kFinished = -1;

    public T current;
    public UIFastList<T> list;
    public int index;
    public int state = kBefore;

    public UIFastListEnumerator(UIFastList<T> list) { this.list = list; }

    public T Current { get { return current; } }
    object IEnumerator.Current { get { return current; } }

    public bool MoveNext()
    {
        int was = state;
        state = kFinished;
        if (was == kBefore)
        {
            if (list.buffer == null)
                return false;
            index = 0;
        }
        else if (was == kRunning)
            ++index;
        else
            return false;
        if (index < list.size)
        {
            current = list.buffer[index];
            state = kRunning;
            return true;
        }
        return false;
    }

    public void Dispose() { state = kFinished; }

    public void Reset() { throw new NotSupportedException(); }
}
