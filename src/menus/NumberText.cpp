#include "menus/NumberText.hpp"

#include <cstdlib>

namespace ch {

std::string ZeroPadded(int value, int digits) {
    // In 64 bits, so the most negative int has a magnitude too.
    long long v = value;
    std::string s = std::to_string(std::llabs(v));
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    if (v < 0) s.insert(s.begin(), '-');
    return s;
}

}  // namespace ch
