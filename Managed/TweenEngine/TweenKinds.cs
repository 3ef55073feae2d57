// The enums of the tween tables: easing curves, loop kinds and colour properties.
// The easing curve of a tween; the values are the table keys the launchers store.
public enum EaseKind
{
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut,
    QuintIn, QuintOut, QuintInOut,
    SineIn, SineOut, SineInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut,
    Linear, Spring,
    BounceIn, BounceOut, BounceInOut,
    BackIn, BackOut, BackInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    Punch
}

public enum LoopKind
{
    None,
    Restart,
    Alternate
}

// The material colour the colour kind reads and writes.
public enum ColorProperty
{
    _Color,
    _SpecColor,
    _Emission,
    _ReflectColor
}
