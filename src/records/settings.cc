// The program's one settings record.
#include "records/settings.h"

namespace kvl {

Settings settings;

}  // namespace kvl
