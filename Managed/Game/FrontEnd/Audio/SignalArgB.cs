// The sound events of AudioController.SelectTrackForState; only the numbers are used.
public enum SignalArgB
{
    LoopA = 0,
    Event1 = 1,
    Event2 = 2,
    Event3 = 3,
    Event4 = 4,
    LoopB = 5,
    StopLoopB = 6,
    Event7 = 7,
    Event8 = 8,
    Silence = 9,
    Event10 = 10,
    Event11 = 11,
    Event12 = 12,
    Event13 = 13,
    Event14 = 14,
}
