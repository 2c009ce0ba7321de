#pragma once
// The orthographic camera. The view is centred on the camera object's position and shows
// 2 * orthographicSize world units from bottom to top; its width follows the aspect. Screen
// coordinates are pixels of the game view (see Screen), origin bottom-left, y up.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class Camera final : public Behaviour {
public:
    // Half the view height in world units: 360 logical pixels show 11.25 units at 32 px per unit.
    float orthographicSize = 5.625f;
    float aspect = 0;  // view width / height; 0 follows the screen
    Color backgroundColor{0.09f, 0.10f, 0.16f, 1.f};

    // The camera on an active object tagged "MainCamera", else the first active camera; null if none.
    static Camera* Main();

    float Aspect() const;
    void SetAspect(float a) { aspect = a; }
    void ResetAspect() { aspect = 0; }
    float HalfHeight() const { return orthographicSize; }
    float HalfWidth() const { return orthographicSize * Aspect(); }
    Vec2 Centre() const;
    Bounds ViewBounds() const;
    int PixelWidth() const;
    int PixelHeight() const;

    // z passes through as the distance from the camera plane.
    Vec3 WorldToScreen(Vec3 world) const;
    Vec3 ScreenToWorld(Vec3 screen) const;
};

}  // namespace ch
