// The same keyword pair, for a second object that switches it.
public class SecondaryKeywordToggle : ShaderKeywordToggle
{
}
