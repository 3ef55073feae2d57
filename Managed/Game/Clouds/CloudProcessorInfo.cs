// The processor count that sizes the particle sort and the writers' per-particle jobs, read from
// the runtime once.
using System;

public static class CloudProcessorInfo
{
    static int s_ProcessorCount;

    public static int processorCount
    {
        get
        {
            if (s_ProcessorCount == 0)
                s_ProcessorCount = Environment.ProcessorCount;
            return s_ProcessorCount;
        }
    }

    // For tests only, before the sorts and writers they run: pretends the device has that many
    // processors.
    public static void SetProcessorCountForTesting(int count) { s_ProcessorCount = count; }
}
