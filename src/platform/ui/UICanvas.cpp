/*
 * Computes scale and size afresh from the current screen: at 1920 by 1080 the scale is 1.5 and the
 * width 1280.
 */
#include "platform/ui/UICanvas.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Screen.hpp"

namespace ch {

CH_REGISTER(UICanvas) { t.Field("sortOrder", &UICanvas::sortOrder); }

float UICanvas::Scale() { return static_cast<float>(Screen::Height()) / kReferenceHeight; }

Bounds UICanvas::CanvasRect() { return {{0, 0}, {static_cast<float>(Screen::Width()) / Scale(), kReferenceHeight}}; }

}  // namespace ch
