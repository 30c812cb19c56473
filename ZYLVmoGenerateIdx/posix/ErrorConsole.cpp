/*
 * Tells whether standard error is a terminal, by asking isatty.
 */
#include "ErrorConsole.h"

#include <unistd.h>

namespace ZYLGenerator {

bool ErrorOutputIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace ZYLGenerator
