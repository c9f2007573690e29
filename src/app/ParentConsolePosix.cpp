#include "app/ParentConsole.h"

namespace app {

void useParentConsole() {}  // standard output is the terminal's, or where it was sent

}  // namespace app
