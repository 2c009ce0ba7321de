#pragma once
// What the game manager needs of the behaviour on its floating-text template (menus/' FloatingText
// is one): the words and their colour. The look and the motion are the template's own.
#include <string>

#include "platform/core/Math.hpp"

namespace ch {

class IFloatingText {
public:
    virtual ~IFloatingText() = default;
    virtual void SetText(const std::string& text, Color color) = 0;
};

}  // namespace ch
