// Measuring content in a style.
namespace VeltaEngine
{
    // Measuring a content in a style, through the native record as last applied.
    public sealed partial class GUIStyle
    {
        public Vector2 CalcSize(ControlContent content)
        {
            Vector2 size;
            Internal_CalcSize(m_Ptr, content.text, content.image, out size);
            return size;
        }

        public float CalcHeight(ControlContent content, float width) { return Internal_CalcHeight(m_Ptr, content.text, content.image, width); }

        public void CalcMinMaxWidth(ControlContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content.text, content.image, out minWidth, out maxWidth);
        }
    }
}
