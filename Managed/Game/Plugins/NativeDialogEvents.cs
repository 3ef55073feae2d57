// The native alerts' button event. Handlers are delegates, which compare equal when they call the
// same method on the same instance: a handler built anew for the same pair removes the old one.
public static class NativeDialogEvents
{
    // The title of the pressed button.
    public delegate void ButtonHandler(string buttonTitle);

    static event ButtonHandler s_ButtonPressed;

    public static void AddHandlerD(ButtonHandler handler) { s_ButtonPressed += handler; }

    public static void RemoveHandlerD(ButtonHandler handler) { s_ButtonPressed -= handler; }

    internal static void RaiseButtonPressed(string buttonTitle)
    {
        ButtonHandler handlers = s_ButtonPressed;
        if (handlers != null)
            handlers(buttonTitle);
    }
}
