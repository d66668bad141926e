#include "platform/store/Persist.h"

namespace tc::detail {

void persistDataFolder() {}  // the files are on disk already

}  // namespace tc::detail
