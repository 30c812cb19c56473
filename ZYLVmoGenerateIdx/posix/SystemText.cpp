/*
 * Gives the system's message for an errno value.
 */
#include "SystemText.h"

#include <cstring>

namespace ZYLGenerator {

std::string SystemText(int error) {
    return std::strerror(error);
}

}  // namespace ZYLGenerator
