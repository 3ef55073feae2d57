// The content of a GUI control.
namespace VeltaEngine
{
    // What a control shows: a text, an image and a tooltip.
    public class ControlContent
    {
        private string m_Text = "";
        private Texture m_Image;
        private string m_Tooltip = "";

        // Reused by every call of the Shared* helpers, so labels and buttons allocate nothing; a
        // content taken from them is valid only until the next such call.
        private static readonly ControlContent s_Text = new ControlContent();
        private static readonly ControlContent s_Image = new ControlContent();
        private static readonly ControlContent s_TextImage = new ControlContent();

        public static ControlContent none = new ControlContent("");

        public ControlContent() {}
        public ControlContent(string text) { m_Text = text; }
        public ControlContent(Texture image) { m_Image = image; }
        public ControlContent(ControlContent source)
        {
            m_Text = source.m_Text;
            m_Image = source.m_Image;
            m_Tooltip = source.m_Tooltip;
        }

        public string text { get { return m_Text; } set { m_Text = value; } }
        public Texture image { get { return m_Image; } set { m_Image = value; } }
        public string tooltip { get { return m_Tooltip; } set { m_Tooltip = value; } }

        internal static ControlContent SharedText(string text) { s_Text.m_Text = text; return s_Text; }
        internal static ControlContent SharedImage(Texture image) { s_Image.m_Image = image; return s_Image; }
        internal static ControlContent SharedTextImage(string text, Texture image)
        {
            s_TextImage.m_Text = text;
            s_TextImage.m_Image = image;
            return s_TextImage;
        }

        // One new content per text or image, in order, for toolbars and grids.
        internal static ControlContent[] FromStrings(string[] texts)
        {
            ControlContent[] contents = new ControlContent[texts.Length];
            for (int i = 0; i < texts.Length; i++)
                contents[i] = new ControlContent(texts[i]);
            return contents;
        }

        internal static ControlContent[] FromImages(Texture[] images)
        {
            ControlContent[] contents = new ControlContent[images.Length];
            for (int i = 0; i < images.Length; i++)
                contents[i] = new ControlContent(images[i]);
            return contents;
        }

        // The control-ID hint: the text alone counts.
        public override int GetHashCode() { return string.IsNullOrEmpty(m_Text) ? 0 : m_Text.GetHashCode() * 37; }
    }
}
