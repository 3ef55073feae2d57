using VeltaEngine;

// The benchmark scene's one behaviour: turns every child of its object about the child's own
// Y axis at a fixed rate. The children are gathered once, so a frame walks a plain array.
public class GridSpinner : MonoBehaviour
{
    public float degreesPerSecond;
    Transform[] m_Children;

    void Start()
    {
        m_Children = new Transform[transform.childCount];
        int i = 0;
        foreach (Transform child in transform)
            m_Children[i++] = child;
    }

    void Update()
    {
        float angle = degreesPerSecond * Time.deltaTime;
        for (int i = 0; i < m_Children.Length; i++)
            m_Children[i].Rotate(0, angle, 0);
    }
}
