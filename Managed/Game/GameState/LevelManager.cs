using VeltaEngine;

// The level's shared state that the front end reads: class-wide values the level simulation
// writes while a level runs.
public class LevelManager : MonoBehaviour
{
    public static bool flag589;
    public static bool flag590;
    public static bool flag593;
    public static float value605;
    public static bool flag626;
    public static bool flag629;
}
