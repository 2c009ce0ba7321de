#pragma once
// The interface's font, DejaVu Sans from the system (Debian's fonts-dejavu-core), found at run
// time: first in /usr/share/fonts/truetype/dejavu/, then through fontconfig's fc-match.
#include <string>

namespace ch {

class Fonts final {
public:
    // The font file, or empty with a message naming what was looked for.
    static std::string Find(bool bold, std::string& error);
    // For tests: look in this folder first ("" for the system's places only).
    static void SetSearchFolder(const std::string& folder);
};

}  // namespace ch
