#pragma once
// How the screens write numbers: at least `digits` digits, zero-padded on the left ("0000042" for
// 42 with seven), longer numbers in full, a negative number with its minus sign before the zeros.
#include <string>

namespace ch {

std::string ZeroPadded(int value, int digits);

}  // namespace ch
