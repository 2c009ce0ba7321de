#pragma once
// The camera that follows the player, as the level manager sees it: it stops at a death and
// follows again on a return to a checkpoint. level/'s CameraFollow is one.
namespace ch {

class IPlayerCamera {
public:
    virtual ~IPlayerCamera() = default;
    virtual void SetFollowing(bool following) = 0;
};

}  // namespace ch
