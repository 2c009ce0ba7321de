/*
 * Registers the two fields that DrawWorld sorts drawables by, before creation order.
 */
#include "platform/render/Drawable.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(Drawable) {
    t.Field("sortingLayer", &Drawable::sortingLayer);
    t.Field("orderInLayer", &Drawable::orderInLayer);
}

}  // namespace ch
