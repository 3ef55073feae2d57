// The music commands of AudioController.MusicLibraryRoutine; only the numbers are used.
public enum SignalArgA
{
    NextTrack = 0,
    Play = 1,
    Stop = 2,
    Click3 = 3,
    Click4 = 4,
    Click5 = 5,
    PickMusic = 6,
}
