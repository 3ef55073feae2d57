// The central list of the binding files: one line per file of this folder, in any order.
// BINDING_FILE(Name) stands for Register<Name>Bindings(InternalCallList&), defined at the end
// of <Name>Bindings.cpp. Included only by RegisterAllInternalCalls.cpp.
BINDING_FILE(Object)
BINDING_FILE(MonoBehaviour)
BINDING_FILE(Coroutine)
