using System.Collections;
using System.Text;

namespace DialectRuntime
{
    // The script dialect's runtime library: the built-in functions its compiled code calls.
    public static class Builtins
    {
        // The elements' texts joined by the separator; a null element reads as the empty text.
        public static string join(IEnumerable enumerable, string separator)
        {
            StringBuilder text = new StringBuilder();
            bool first = true;
            foreach (object element in enumerable)
            {
                if (!first)
                    text.Append(separator);
                first = false;
                if (element != null)
                    text.Append(element.ToString());
            }
            return text.ToString();
        }

        public static string join(IEnumerable enumerable)
        {
            return join(enumerable, " ");
        }
    }
}
