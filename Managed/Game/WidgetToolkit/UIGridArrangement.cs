// How a grid fills its cells: rows left to right, or columns top to bottom.
public enum UIGridArrangement
{
    Horizontal = 0,
    Vertical = 1,
}
