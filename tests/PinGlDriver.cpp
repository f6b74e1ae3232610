// Sanitizer builds only: Mesa's software GL driver keeps allocations until exit and is unloaded before the
// leak check runs, which leaves them with no module name to suppress. Keeping it loaded lets
// scripts/lsan.supp name it, so that nothing else is hidden.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

namespace {

const bool pinned = [] {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
        if (dlopen(path, RTLD_LAZY | RTLD_NODELETE)) return true;
    return false;
}();

} // namespace
#endif
