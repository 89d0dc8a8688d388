// The program's one settings record.
#include "driver/settings.h"

namespace kvl {

Settings settings;

}  // namespace kvl
