/*
 * Builds a failure's message, looking up the system's error text only without a cause.
 */
#include "Failure.h"

#include "ZYLSystemError.h"

namespace ZYLGenerator {

std::string Describe(const Failure& failure) {
    return failure.action + " \"" + failure.path + "\": " +
           (failure.cause.empty() ? ZYLSystem::ErrorFromSystem(failure.error).text : failure.cause);
}

}  // namespace ZYLGenerator
