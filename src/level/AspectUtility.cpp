#include "level/AspectUtility.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"

namespace ch {

CH_REGISTER(AspectUtility) {}

void AspectUtility::OnStart() {
    // Whole screens of width per height: 1 for 16:9, 2 for 20:9.
    const int wholeRatio = Screen::Width() / Screen::Height();
    if (Camera* cam = Get<Camera>()) cam->SetAspect(originalWidth / originalHeight * static_cast<float>(wholeRatio));
}

}  // namespace ch
