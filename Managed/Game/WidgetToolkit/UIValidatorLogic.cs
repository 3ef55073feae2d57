// The character classes of an input validator.
public enum UIValidatorLogic
{
    None = 0,
    Integer = 1,
    Float = 2,
    Alphanumeric = 3,
    Username = 4,
    Name = 5,
}
