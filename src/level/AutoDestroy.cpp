/*
 * Schedules its object's removal on creation, so changing destroyAfterTime later does not move it.
 */
#include "level/AutoDestroy.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(AutoDestroy) { t.Field("destroyAfterTime", &AutoDestroy::destroyAfterTime); }

void AutoDestroy::OnCreate() { GetWorld().Destroy(Owner(), destroyAfterTime); }

}  // namespace ch
