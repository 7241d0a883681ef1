#include <dlfcn.h>

#include <initializer_list>

// JUCE opens the X libraries at run time and closes them at shutdown. Unloaded, the memory they still
// reference from their own data looks leaked to the leak checker at exit; kept loaded, it stays reachable
// and any real leak can still be traced to the library it came from.
namespace
{
const bool xLibrariesStayLoaded = []
{
    for (const char* name : {"libX11.so.6", "libXext.so.6", "libXrender.so.1"})
        dlopen (name, RTLD_LAZY | RTLD_NODELETE);
    return true;
}();
} // namespace
