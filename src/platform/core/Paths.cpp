/*
 * Keeps the data folder in one string, set on first use from the build setting or "data", and puts
 * it before relative paths; a folder of just "/" keeps its slash.
 */
#include "platform/core/Paths.hpp"

#include <cstdlib>

namespace ch {
namespace {
std::string& Dir() {
#ifdef CINDER_DATA_DIR
    static std::string d = CINDER_DATA_DIR;
#else
    static std::string d = "data";
#endif
    return d;
}
}  // namespace

const std::string& Paths::DataDir() { return Dir(); }
void Paths::SetDataDir(const std::string& dir) {
    Dir() = dir;
    while (Dir().size() > 1 && Dir().back() == '/') Dir().pop_back();
}
std::string Paths::Data(const std::string& relative) {
    if (!relative.empty() && relative[0] == '/') return relative;
    return Dir() + "/" + relative;
}

}  // namespace ch
