// The central list of the binding files: one line per file of this folder, in any order.
// BINDING_FILE(Name) stands for Register<Name>Bindings(InternalCallList&), defined at the end
// of <Name>Bindings.cpp. Included only by RegisterAllInternalCalls.cpp.
BINDING_FILE(Object)
BINDING_FILE(Mesh)
BINDING_FILE(Mathf)
BINDING_FILE(Matrix4x4)
BINDING_FILE(Quaternion)
BINDING_FILE(Time)
BINDING_FILE(Random)
BINDING_FILE(Input)
BINDING_FILE(iPhone)
BINDING_FILE(Texture)
BINDING_FILE(Texture2D)
BINDING_FILE(MonoBehaviour)
BINDING_FILE(Coroutine)
BINDING_FILE(PlayerPrefs)
BINDING_FILE(WWW)
