/*
 * Tells whether standard error is a character device, through _isatty.
 */
#include "ErrorConsole.h"

#include <io.h>

#include <cstdio>

namespace ZYLGenerator {

bool ErrorOutputIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

}  // namespace ZYLGenerator
