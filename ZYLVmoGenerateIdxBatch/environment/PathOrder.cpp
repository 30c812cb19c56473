/*
 * Three-way comparison of two texts, built from their equality and less-than operators.
 */
#include "environment/PathOrder.h"

namespace ZYLEnvironment {

int PathOrder(ZYLUnicodeString* first, ZYLUnicodeString* second) {
    if (first == nullptr || second == nullptr) return 0;
    if (*first == *second) return 0;
    return *first < *second ? -1 : 1;
}

}  // namespace ZYLEnvironment
