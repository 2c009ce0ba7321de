#pragma once
// An animation state machine as data: parameters, states (a clip of a sprite sheet each, or a
// length of their own), transitions with conditions, and events at frames. Loaded from
// data/sprites/<name>.anim.json (format in README.md); shared by every Animator that uses it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/SpriteSheet.hpp"

namespace ch {

enum class AnimParamType { Bool, Float, Trigger };

struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

struct AnimCondition {
    enum class Op { True, False, Greater, Less };  // triggers use True
    int param = 0;
    Op op = Op::True;
    float value = 0;
};

struct AnimEvent {
    int frame = 0;  // index into the clip's frames
    std::string call;
};

// Linear change of a property over the state's length.
template <class V>
struct AnimTrack {
    bool used = false;
    V from{}, to{};
};

struct AnimState {
    std::string name;
    std::string clip;  // in the controller's sheet, else in the sheet the renderer shows
    float speed = 1;
    float length = 1;  // seconds, for a state without a clip
    int loop = -1;     // -1: as the clip says (a state without a clip does not loop)
    std::vector<AnimEvent> events;
    AnimTrack<float> alpha;
    AnimTrack<Vec2> offset;  // added to the object's local position at the animator's start
    AnimTrack<Vec2> scale;   // the object's local scale
};

struct AnimTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<AnimCondition> conditions;  // all must hold
    float exitTime = -1;                    // >= 0: only once the state's normalised time has reached it
    bool restart = false;                   // an any-state transition into the current state starts it again
};

class AnimatorController final {
public:
    std::string path;
    std::shared_ptr<SpriteSheet> sheet;  // may be null
    std::string sheetPath;
    std::vector<AnimParam> params;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int defaultState = 0;
    bool usesAlpha = false, usesOffset = false, usesScale = false;

    int FindState(std::string_view name) const;
    int FindParam(std::string_view name) const;

    // Cached by path. Null with a message naming the file and the entry at fault.
    static std::shared_ptr<AnimatorController> Load(const std::string& path, std::string& error);
    // From JSON text; relative sheet paths are taken from folder. Throws DataError.
    static std::shared_ptr<AnimatorController> Parse(const std::string& jsonText, const std::string& folder);
};

}  // namespace ch
