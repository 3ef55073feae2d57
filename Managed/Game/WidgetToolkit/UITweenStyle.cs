// How a tween repeats: once, wrapping around, or back and forth.
public enum UITweenStyle
{
    Once = 0,
    Loop = 1,
    PingPong = 2,
}
