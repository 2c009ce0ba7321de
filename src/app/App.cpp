#include "app/App.hpp"

#include <cstdio>

namespace ch {
int RunApp(int, char**) {
    std::fprintf(stderr, "not built yet\n");
    return 2;
}
}  // namespace ch
