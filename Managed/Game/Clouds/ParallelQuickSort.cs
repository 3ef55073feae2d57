// The in-place quicksort of the mesh writers' particle arrays (greatest depth first for cloud
// particles), spread over the processors. While extra workers remain, a partition step hands its
// lower half to a thread-pool worker, sorts the upper half on the current thread and then waits
// for the handed-off half; the half a thread keeps is always finished sequentially. So one sort
// uses at most (processors - 1) workers, each job index above 0 at most once.
//
// After a partition step the pivot is in its final place and the two halves are disjoint, so
// every element is touched by one thread at a time. The worker counter is the only state the
// threads share while a sort runs, read and advanced under its lock; the tables are built on the
// main thread before any worker starts and reused by every later sort of the element type. Sorts
// of one element type must not overlap (all callers are on the main thread).
using System;
using System.Threading;

public static class ParallelQuickSort<T> where T : IComparable<T>
{
    static CloudSystemHelper workerCounter;
    static WaitCallback[] workerCallbacks;
    static ParallelQuickSortJob<T>[] jobs;
    // Entry i holds job i's event alone, as the wait-for-all call takes it.
    static WaitHandle[][] jobDoneEvents;

    public static void Sort(T[] array)
    {
        EnsureInitialized();
        if (workerCounter.total > 0)
        {
            jobs[0].Setup(array, 0, array.Length - 1);
            Worker(jobs[0]);
        }
        else
            SortSequential(array);
    }

    // The tables once per element type; later calls only reset the counter. The processor count
    // is read once, so the tables are rebuilt only where a test changed it.
    public static void EnsureInitialized()
    {
        int n = CloudProcessorInfo.processorCount;
        if (workerCounter != null && jobs.Length == n)
        {
            workerCounter.total = n - 1;
            workerCounter.used = 0;
            return;
        }
        workerCounter = new CloudSystemHelper(n - 1);
        workerCallbacks = new WaitCallback[n - 1];
        for (int i = 0; i < n - 1; i++)
            workerCallbacks[i] = new WaitCallback(Worker);
        jobDoneEvents = new WaitHandle[n][];
        jobs = new ParallelQuickSortJob<T>[n];
        for (int i = 0; i < n; i++)
        {
            AutoResetEvent done = new AutoResetEvent(false);
            jobDoneEvents[i] = new WaitHandle[] { done };
            jobs[i] = new ParallelQuickSortJob<T>(done);
        }
    }

    // The thread-pool entry (and job 0's, on the calling thread). The job's event is signalled
    // in every case, so that the thread waiting for it goes on.
    public static void Worker(object state)
    {
        ParallelQuickSortJob<T> job = (ParallelQuickSortJob<T>)state;
        try
        {
            T[] array = job.array;
            int low = job.low;
            int high = job.high;
            if (low >= high)
                return;
            int store = Partition(array, low, high);
            int take;
            int index;
            lock (workerCounter)
            {
                take = Math.Min(workerCounter.available, 1);
                index = workerCounter.used;
                workerCounter.used += take;
            }
            if (take == 1)
            {
                jobs[index + 1].Setup(array, low, store - 1);
                ThreadPool.QueueUserWorkItem(workerCallbacks[index], jobs[index + 1]);
                SortRange(array, store + 1, high);
                WaitHandle.WaitAll(jobDoneEvents[index + 1]);
            }
            else
            {
                SortRange(array, low, store - 1);
                SortRange(array, store + 1, high);
            }
        }
        finally
        {
            job.doneEvent.Set();
        }
    }

    public static void SortSequential(T[] array) { SortRange(array, 0, array.Length - 1); }

    // Recurses into the smaller part and loops on the larger, so that the depth stays
    // logarithmic even where long runs of equal depths make every partition lopsided (a thread
    // of the pool has a small stack).
    public static void SortRange(T[] array, int low, int high)
    {
        while (low < high)
        {
            int store = Partition(array, low, high);
            if (store - low < high - store)
            {
                SortRange(array, low, store - 1);
                low = store + 1;
            }
            else
            {
                SortRange(array, store + 1, high);
                high = store - 1;
            }
        }
    }

    public static void Swap(T[] array, int i, int j)
    {
        T held = array[i];
        array[i] = array[j];
        array[j] = held;
    }

    // The middle element is the pivot; the elements before it in the order go to the front.
    // Returns the pivot's final place.
    static int Partition(T[] array, int low, int high)
    {
        int mid = (low + high) / 2;
        T pivot = array[mid];
        Swap(array, mid, high);
        int store = low;
        for (int i = low; i < high; i++)
        {
            if (array[i].CompareTo(pivot) < 0)
            {
                Swap(array, i, store);
                store++;
            }
        }
        Swap(array, store, high);
        return store;
    }
}
