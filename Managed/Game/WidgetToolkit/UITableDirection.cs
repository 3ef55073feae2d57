// Which way the rows of a table grow.
public enum UITableDirection
{
    Down = 0,
    Up = 1,
}
