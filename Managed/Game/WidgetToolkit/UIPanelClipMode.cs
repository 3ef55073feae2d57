// How a panel clips its widgets: not at all, with one of two hard-edged shader variants, or with
// the soft-edged one (whose feather also narrows the constraining area).
public enum UIPanelClipMode
{
    None = 0,
    AlphaClip = 1,
    HardClip = 2,
    SoftClip = 3,
}
