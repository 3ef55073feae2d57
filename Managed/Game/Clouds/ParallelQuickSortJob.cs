// One range of a parallel particle sort, with the event it signals when the range is sorted.
using System.Threading;

public class ParallelQuickSortJob<T>
{
    public T[] array;
    public AutoResetEvent doneEvent;
    // Inclusive bounds.
    public int low;
    public int high;

    public ParallelQuickSortJob(AutoResetEvent doneEvent) { this.doneEvent = doneEvent; }

    public void Setup(T[] array, int low, int high)
    {
        this.array = array;
        this.low = low;
        this.high = high;
    }
}
