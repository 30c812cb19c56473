#include "Failure.h"

#include "SystemText.h"

namespace ZYLGenerator {

std::string Describe(const Failure& failure) {
    return failure.action + " \"" + failure.path +
           "\": " + (failure.cause.empty() ? SystemText(failure.error) : failure.cause);
}

}  // namespace ZYLGenerator
