/*
 * Forwards each persist request to the page's JavaScript function Module.tcPersist.
 */
#include <emscripten.h>

#include "platform/store/Persist.h"

namespace tc::detail {

void persistDataFolder() { EM_ASM(Module.tcPersist()); }

}  // namespace tc::detail
