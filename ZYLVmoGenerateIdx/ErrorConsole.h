// Whether standard error is a terminal, where the walk's progress line is shown.
#pragma once

namespace ZYLGenerator {

bool ErrorOutputIsTerminal();

}  // namespace ZYLGenerator
