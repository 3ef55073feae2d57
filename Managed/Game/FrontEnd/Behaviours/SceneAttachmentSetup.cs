// The level's model spawner and poser: at awake it poses the scene's animated object, turns the
// turned object and sets the shadow size; at start it puts copies of the chosen model and skin
// under their parents, then removes itself.
using VeltaEngine;

public class SceneAttachmentSetup : MonoBehaviour
{
    public string modelName;
    public string skinName;

    void Awake() { PoseSceneObjects(); }
    void Start() { SpawnSelectedModel(); }

    public void PoseSceneObjects()
    {
        Animation animated = GameObject.Find(GameLiterals.poseAnimatedObjectName).animation;
        animated[GameLiterals.poseClipName].wrapMode = WrapMode.Loop;
        animated.Stop();
        animated.CrossFade(GameLiterals.poseClipName, 0.2f, PlayMode.StopAll);
        Transform turned = GameObject.Find(GameLiterals.poseTurnedObjectName).transform;
        Vector3 angles = turned.localEulerAngles;
        angles.y += 25.0f;
        turned.localEulerAngles = angles;
        ShadowProjectorA.textureSize = 1024;
    }

    public void SpawnSelectedModel()
    {
        modelName = GameGlobals.selectedModelName;
        skinName = GameGlobals.selectedSkinName;
        GameObject model = Instantiate(Resources.Load(modelName)) as GameObject;
        GameObject skin = Instantiate(Resources.Load(skinName)) as GameObject;
        model.transform.parent = GameObject.Find(GameLiterals.poseModelParentName).transform;
        skin.transform.parent = GameObject.Find(GameLiterals.poseSkinParentName).transform;
        model.transform.localPosition = new Vector3(0.0f, -1.3f, 0.0f);
        skin.transform.localPosition = Vector3.zero;
        Destroy(this);
    }
}
