// Added to the scene helpers' test scene by the helper scene tests. HELPERS_SETUP "uncombined"
// takes the three mesh combiners off before they start and puts the row's copies in as objects
// of their own, so the frame shows the same objects uncombined. Every frame it logs one
// "Helpers FRAME ..." line with the crate's drag values, the dragger's joint, the drag item's
// parent and place, and the trigger markers; recorder copies on the slot listener, the drag item
// and marker C log the messages they get as "HelpersMessage FRAME OBJECT MESSAGE ARGUMENT".
using System;
using VeltaEngine;

public class HelperSceneProbe : MonoBehaviour
{
    static bool s_AddingRecorder;
    static int s_Frames;
    bool m_Recorder;

    void Awake()
    {
        m_Recorder = s_AddingRecorder;
        if (m_Recorder)
            return;
        s_AddingRecorder = true;
        foreach (string name in new string[] { "Slot listener", "Drag Item", "Marker C" })
            GameObject.Find(name).AddComponent<HelperSceneProbe>();
        s_AddingRecorder = false;
        string setup = Environment.GetEnvironmentVariable("HELPERS_SETUP") ?? "";
        if (setup == "uncombined")
            Uncombine();
    }

    static void Uncombine()
    {
        MeshRowCombiner row = GameObject.Find("Cube Row").GetComponent<MeshRowCombiner>();
        for (int i = 0; i < row.copyCount; i++)
        {
            GameObject copy = new GameObject("Row copy " + i);
            copy.transform.parent = row.transform;
            copy.transform.localPosition = new Vector3(i, 0, 0);
            copy.transform.localRotation = Quaternion.identity;
            copy.transform.localScale = Vector3.one;
            copy.AddComponent<MeshFilter>().sharedMesh = row.sourceMesh;
            copy.AddComponent<MeshRenderer>().sharedMaterial = row.renderer.sharedMaterial;
        }
        DestroyImmediate(row);
        DestroyImmediate(GameObject.Find("Jointed Set").GetComponent<MeshCopyBuilder>());
        DestroyImmediate(GameObject.Find("Two Material Set").GetComponent<ChildMeshCombiner>());
    }

    static string Text(Vector3 v) { return v.x.ToString("0.##") + "," + v.y.ToString("0.##") + "," + v.z.ToString("0.##"); }

    void LateUpdate()
    {
        if (m_Recorder)
            return;
        ++s_Frames;
        Rigidbody crate = GameObject.Find("Crate").rigidbody;
        RigidbodyDragger dragger = GameObject.Find("Dragger").GetComponent<RigidbodyDragger>();
        string joint = "none";
        if (dragger.springJoint)
            joint = (dragger.springJoint.connectedBody ? dragger.springJoint.connectedBody.name.Replace(' ', '-') : "-") + " " +
                    Text(dragger.springJoint.transform.position);
        Transform item = GameObject.Find("Drag Item").transform;
        ReparentOnEvent drag = item.GetComponent<ReparentOnEvent>();
        string markers = (GameObject.Find("Marker A") != null ? "A" : "-") + (GameObject.Find("Marker B") != null ? "B" : "-") +
                         (GameObject.Find("Marker D") != null ? "D" : "-") + (GameObject.Find("Replacement Template(Clone)") != null ? "R" : "-");
        // The combined sets: the row mesh's vertices, the jointed set's skinned renderer, the
        // combined children of the two-material set.
        int combined = 0;
        foreach (Transform part in GameObject.Find("Two Material Set").transform)
            combined += part.name == GameLiterals.combinedObjectName ? 1 : 0;
        string sets = GameObject.Find("Cube Row").GetComponent<MeshFilter>().sharedMesh.vertexCount + "," +
                      (GameObject.Find("Jointed Set").GetComponent<SkinnedMeshRenderer>() != null ? "skinned" : "-") + "," + combined;
        Debug.Log("Helpers " + s_Frames + " sets " + sets + " crate " + crate.drag + " " + crate.angularDrag + " spring " + dragger.spring + " joint " + joint +
                  " item " + item.parent.name.Replace(' ', '-') + " " + Text(item.localPosition) + " scale " + drag.dragScale + " markers " + markers +
                  " screen " + Screen.width);
    }

    void Record(string message, string argument)
    {
        Debug.Log("HelpersMessage " + s_Frames + " " + gameObject.name.Replace(' ', '-') + " " + message + " " + argument);
    }

    void OnSlotValue0(float value) { Record("OnSlotValue0", value.ToString()); }
    void OnSlotValue1(float value) { Record("OnSlotValue1", value.ToString()); }
    void OnSlotValue2(float value) { Record("OnSlotValue2", value.ToString()); }
    void OnTriggerAction() { Record("OnTriggerAction", "-"); }
    // After the item's own handler: the delta and where the item is then.
    void OnDrag(Vector2 delta)
    {
        Record("OnDrag", delta.x + "," + delta.y + " " + transform.parent.name.Replace(' ', '-') + " " + Text(transform.localPosition));
    }
    void OnItemDragStart() { Record("OnItemDragStart", "-"); }
}
