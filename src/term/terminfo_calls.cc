// Loading the terminfo library on first use.
#include "term/terminfo_calls.h"

#include <dlfcn.h>

namespace kvl {

// The outcome of the first call, a failure included, stays in a function-local static, so the
// library isn't tried again and later calls get the same pointer.
const TerminfoCalls* LoadedTerminfo() {
  static const TerminfoCalls* const loaded = []() -> const TerminfoCalls* {
    // The handle is never closed: the function pointers stay valid only while the library is
    // loaded.
    void* library = dlopen("libtinfo.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static TerminfoCalls calls;
    calls.setupterm = reinterpret_cast<decltype(calls.setupterm)>(dlsym(library, "setupterm"));
    calls.tigetstr = reinterpret_cast<decltype(calls.tigetstr)>(dlsym(library, "tigetstr"));
    calls.tigetnum = reinterpret_cast<decltype(calls.tigetnum)>(dlsym(library, "tigetnum"));
    calls.tiparm = reinterpret_cast<decltype(calls.tiparm)>(dlsym(library, "tiparm"));
    const bool all = calls.setupterm != nullptr && calls.tigetstr != nullptr && calls.tigetnum != nullptr &&
                     calls.tiparm != nullptr;
    // A non-null table is complete, so callers needn't check each pointer.
    return all ? &calls : nullptr;
  }();
  return loaded;
}

}  // namespace kvl
