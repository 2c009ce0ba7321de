#pragma once
// Where the game's data folder is. Asset and scene paths in data are relative to it.
#include <string>

namespace ch {

class Paths final {
public:
    static const std::string& DataDir();  // no trailing slash
    static void SetDataDir(const std::string& dir);
    // dir/relative, unless relative is already absolute.
    static std::string Data(const std::string& relative);
};

}  // namespace ch
