/*
 * Asks about descriptor 2 itself, whatever the stderr stream is doing.
 */
#include "ZYLTerminal.h"

#include <unistd.h>

namespace ZYLSystem {

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace ZYLSystem
