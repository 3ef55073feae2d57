// Path-name surgery: extensions, last components, appending, and slashes.
#include "Runtime/Utilities/PathNameUtility.h"

// Cuts and joins paths as plain text, looking only for "/" and "." and never asking the file
// system. The cutting functions search from the end and return new strings. A dot counts as the
// start of an extension only behind the last slash, so "a.b/c" has none. A backslash is no
// separator here, so such a path goes through ConvertBackslashesToSlashes first, which rewrites
// the caller's string in place.
std::string GetPathNameExtension(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t componentStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < componentStart)
        return std::string();
    return path.substr(dot + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string AppendPathName(const std::string& path, const std::string& component)
{
    if (path.empty())
        return component;
    if (component.empty())
        return path;
    std::string result;
    result.reserve(path.size() + component.size() + 1);
    bool pathSlash = path.back() == '/';
    bool componentSlash = component.front() == '/';
    result = path;
    // Given "a/" and "/b", the component is copied from index 1, which makes "a/b"; a component of
    // just "/" adds nothing.
    if (pathSlash && componentSlash)
        result.append(component, 1, std::string::npos);
    else if (pathSlash || componentSlash)
        result += component;
    else
    {
        result += '/';
        result += component;
    }
    return result;
}

// The dot is added even when the extension brings its own: "a" and ".b" give "a..b".
std::string AppendPathNameExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    std::string result;
    result.reserve(path.size() + extension.size() + 1);
    result = path;
    result += '.';
    result += extension;
    return result;
}

void ConvertBackslashesToSlashes(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}
