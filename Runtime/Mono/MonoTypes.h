#pragma once
// Opaque declarations of the script runtime's types.
#include <cstdint>

// Opaque handles of the script runtime, declared without its headers so that engine headers
// stay light. Only files that call the runtime include Runtime/Mono/MonoIncludes.h.
typedef struct _MonoClass MonoClass;
typedef struct _MonoImage MonoImage;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoObject MonoObject;
typedef struct _MonoException MonoException;
typedef struct _MonoString MonoString;
typedef struct _MonoArray MonoArray;
typedef struct _MonoDomain MonoDomain;
typedef struct MonoVTable MonoVTable;
typedef struct _MonoThread MonoThread;
typedef struct _MonoType MonoType;
typedef struct _MonoAssembly MonoAssembly;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoReflectionType MonoReflectionType;
