/*
 * Asks the C runtime about stderr's descriptor; _isatty answers nonzero for any character device.
 */
#include "ZYLTerminal.h"

#include <io.h>

#include <cstdio>

namespace ZYLSystem {

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

}  // namespace ZYLSystem
