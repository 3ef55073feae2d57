// One slice of a writer's particle array, processed by one job per phase: particles start to
// end - 1, with the event the job signals when it is done.
using System.Threading;

public class CloudWorkRange
{
    public AutoResetEvent doneEvent;
    public int start;
    public int end;

    public CloudWorkRange(int start, int end, AutoResetEvent doneEvent)
    {
        this.start = start;
        this.end = end;
        this.doneEvent = doneEvent;
    }
}
