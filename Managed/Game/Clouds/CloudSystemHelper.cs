// The particle sort's count of extra workers: how many exist and how many the running sort took.
// The sort reads and advances it under its lock.
public class CloudSystemHelper
{
    public int total;
    public int used;

    public CloudSystemHelper(int total) { this.total = total; }

    public int available { get { return total - used; } }
}
