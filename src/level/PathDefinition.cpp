/*
 * Registers the type without fields, since it holds no data.
 */
#include "level/PathDefinition.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(PathDefinition) {}

}  // namespace ch
