#pragma once
// A marker for a path's object in the level data (the polyline a platform or saw follows).
#include "platform/core/Behaviour.hpp"

namespace ch {

class PathDefinition final : public Behaviour {};

}  // namespace ch
