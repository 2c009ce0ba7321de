/*
 * Draws a sprite by cutting its area into runs, one repetition of the picture each, and painting
 * every pair of a horizontal and a vertical run that is visible. Draw first settles which frame is
 * due, then culls, splits both axes and maps each piece to target pixels. The frame comes from an
 * animator's loop, from a frame an animator set directly, or from the renderer's own clip. The
 * animator calls only store state, and looping clips advance when Draw runs.
 */
#include "platform/render/SpriteRenderer.hpp"

#include <cmath>
#include <vector>

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Painter.hpp"

namespace ch {

CH_REGISTER(SpriteRenderer) {
    t.Base<Drawable>();
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("color", &SpriteRenderer::color);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
    t.Field("drawMode", &SpriteRenderer::drawMode);
    t.Field("size", &SpriteRenderer::size);
    t.Field("textureOffset", &SpriteRenderer::textureOffset);
    t.Field("clip", &SpriteRenderer::clip);
}

namespace {
// A run along one axis: local coordinates a..b showing texture pixels t0..t1 (x from the left,
// y from the bottom of the frame).
struct Run {
    float a, b, t0, t1;
};

// Splits [start, start + length) into runs of one repetition of the picture each; the picture's
// texture coordinate at `start` is `offset` (a fraction, wrapping).
void SplitRuns(float start, float length, float period, int pixels, float offset, std::vector<Run>& out) {
    out.clear();
    if (length <= 0 || period <= 0 || pixels <= 0) return;
    float unitsPerPixel = period / static_cast<float>(pixels);
    // Subtracting the floor wraps the offset into one picture, negative values included: -0.25 on
    // 32 pixels gives 0.75, so t starts at pixel 24.
    float t = (offset - std::floor(offset)) * static_cast<float>(pixels);
    float pos = 0;
    while (pos < length - 1e-6f && out.size() < 1024) {
        // A run ends at the picture's edge or at the end of the length, whichever is nearer. With
        // a period of 1 unit, 32 pixels, length 2.5 and offset 0.25, the runs show pixels 8..32,
        // 0..32 and 0..24, covering 0.75, 1 and 0.75 units.
        float seg = std::min(static_cast<float>(pixels) - t, (length - pos) / unitsPerPixel);
        if (seg <= 1e-6f) {
            t = 0;
            continue;
        }
        out.push_back({start + pos, start + pos + seg * unitsPerPixel, t, t + seg});
        pos += seg * unitsPerPixel;
        t = 0;
    }
}

}  // namespace

void SpriteRenderer::OnCreate() { clipStart_ = Time::GameTime(); }

// Chooses the frame for the current moment and stores it in sprite.frame. An animator's loop wins
// over the renderer's own clip; if neither applies, the frame stays as it was set.
void SpriteRenderer::ShowClipFrame() {
    if (!loop_.clip.empty() && sprite.sheet) {
        // As the animator would have it: its clip time, counted from where it left off.
        const SpriteClip* c = sprite.sheet->FindClip(loop_.clip);
        if (!c || c->frames.empty()) return;
        double now = loop_.unscaled ? Time::UnscaledTime() : Time::GameTime();
        // Times are subtracted as doubles before narrowing, so a long game time does not coarsen
        // the result. From 0.5 with 1 second elapsed at rate 2, t is 2.5; at 8 fps that is step
        // 20, and a clip of 6 frames shows entry 2.
        float t = loop_.from + static_cast<float>(now - loop_.since) * loop_.rate;
        // The small addition keeps a time that lands a hair under a frame boundary from showing
        // the previous frame.
        int i = static_cast<int>(std::floor(t * c->fps + 1e-3f));
        int n = static_cast<int>(c->frames.size());
        // Clamping comes before the remainder because a negative i would give a negative index.
        sprite.frame = c->frames[std::max(i, 0) % n];
        return;
    }
    // Nothing here resets animated_, so after the first animator call the renderer's own clip
    // stays off.
    if (clip.empty() || animated_ || !sprite.sheet) return;
    const SpriteClip* c = sprite.sheet->FindClip(clip);
    if (!c || c->frames.empty()) return;
    int i = static_cast<int>(static_cast<float>(Time::GameTime() - clipStart_) * c->fps);
    int n = static_cast<int>(c->frames.size());
    // At step 9 of a 4-frame clip, a looping clip shows entry 1, while one that does not loop
    // holds its last entry, 3.
    sprite.frame = c->frames[c->loop ? i % n : std::min(i, n - 1)];
}

bool SpriteRenderer::SetAnimatedLoop(const std::shared_ptr<SpriteSheet>& sheet, const std::string& sheetPath,
                                     const std::string& clipName, float from, double since, float rate, bool unscaled) {
    animated_ = true;
    // A null sheet keeps the one already shown. The pointer and the path change together because
    // ToString writes the path.
    if (sheet && sheet.get() != sprite.sheet.Get()) {
        sprite.sheet.ptr = sheet;
        sprite.sheet.path = sheetPath;
    }
    loop_ = {clipName, from, rate, since, unscaled};
    return true;
}

void SpriteRenderer::SetAnimatedFrame(const std::shared_ptr<SpriteSheet>& sheet, const std::string& sheetPath,
                                      int frame) {
    animated_ = true;
    // A loop left in place would overwrite this frame at the next Draw.
    loop_.clip.clear();
    if (sheet && sheet.get() != sprite.sheet.Get()) {
        sprite.sheet.ptr = sheet;
        sprite.sheet.path = sheetPath;
    }
    sprite.frame = frame;
}

Bounds SpriteRenderer::LocalRect() const {
    Vec2 s = drawMode == SpriteDrawMode::Tiled ? size : sprite.SizeUnits();
    Vec2 pv = sprite.Pivot();
    // The pivot lands on the local origin: a 2 x 1 area with pivot (0.5, 0) spans (-1, 0) to (1,
    // 1).
    return {{-pv.x * s.x, -pv.y * s.y}, {(1 - pv.x) * s.x, (1 - pv.y) * s.y}};
}

Bounds SpriteRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    Vec2 pos = t.Position().xy();
    Vec3 sc = t.LossyScale();
    float rot = t.Rotation();
    Bounds l = LocalRect();
    Bounds out{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    // All four corners are needed, since after rotation any of them can be the outermost.
    for (Vec2 c : {l.min, l.max, Vec2{l.min.x, l.max.y}, Vec2{l.max.x, l.min.y}}) {
        Vec2 w = pos + Rotate({c.x * sc.x, c.y * sc.y}, rot);
        out.min = {std::min(out.min.x, w.x), std::min(out.min.y, w.y)};
        out.max = {std::max(out.max.x, w.x), std::max(out.max.y, w.y)};
    }
    return out;
}

void SpriteRenderer::Draw(Painter& p) {
    // This must come before SourceRect, which reads the frame chosen here.
    ShowClipFrame();
    const Texture* tex = sprite.GetTexture();
    if (!tex || color.a <= 0.f) return;
    int sx, sy, sw, sh;
    sprite.SourceRect(sx, sy, sw, sh);
    if (sw <= 0 || sh <= 0) return;
    if (!WorldBounds().Overlaps(p.ViewBounds())) return;

    const Transform& t = GetTransform();
    Vec2 pos = t.Position().xy();
    Vec3 sc = t.LossyScale();
    float rot = t.Rotation();
    // Flip and negative scale cancel out: a scale of -1 with flipX gives +1. The combined sign
    // both places the runs and sets the SDL flip below.
    float fx = sc.x * (flipX ? -1.f : 1.f), fy = sc.y * (flipY ? -1.f : 1.f);
    if (fx == 0.f || fy == 0.f) return;

    Bounds local = LocalRect();
    Vec2 period = sprite.SizeUnits();
    // The buffers keep their capacity between draws, and SplitRuns clears them before use.
    static thread_local std::vector<Run> xs, ys;
    SplitRuns(local.min.x, local.max.x - local.min.x, period.x, sw, textureOffset.x, xs);
    SplitRuns(local.min.y, local.max.y - local.min.y, period.y, sh, textureOffset.y, ys);

    int flip = (fx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (fy < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_FPoint pivot = p.WorldToTarget(pos);
    const Bounds& view = p.ViewBounds();
    for (const Run& ry : ys) {
        int v0 = static_cast<int>(std::lround(ry.t0)), v1 = static_cast<int>(std::lround(ry.t1));
        if (v1 <= v0) continue;
        for (const Run& rx : xs) {
            int u0 = static_cast<int>(std::lround(rx.t0)), u1 = static_cast<int>(std::lround(rx.t1));
            if (u1 <= u0) continue;
            // The run's rectangle as if unrotated, in target pixels.
            float wx0 = pos.x + fx * rx.a, wx1 = pos.x + fx * rx.b;
            float wy0 = pos.y + fy * ry.a, wy1 = pos.y + fy * ry.b;
            // The test uses the unrotated rectangle, so it holds only at zero rotation.
            if (rot == 0.f && (std::max(wx0, wx1) < view.min.x || std::min(wx0, wx1) > view.max.x ||
                               std::max(wy0, wy1) < view.min.y || std::min(wy0, wy1) > view.max.y))
                continue;
            // World y points up and target y down, so the larger y gives the top-left corner and
            // the smaller y the bottom-right.
            SDL_FPoint a = p.WorldToTarget({std::min(wx0, wx1), std::max(wy0, wy1)});
            SDL_FPoint b = p.WorldToTarget({std::max(wx0, wx1), std::min(wy0, wy1)});
            SDL_FRect dst;
            if (rot == 0.f) {
                // Whole pixels, edge by edge, so that neighbouring runs and tiles meet without gaps.
                dst.x = std::round(a.x);
                dst.y = std::round(a.y);
                dst.w = std::round(b.x) - dst.x;
                dst.h = std::round(b.y) - dst.y;
            } else {
                dst = {a.x, a.y, b.x - a.x, b.y - a.y};
            }
            // Runs count pixels from the frame's bottom, the source rectangle from its top. In a
            // 48-pixel frame, a run of 0..16 starts at row 32.
            SDL_Rect src{sx + u0, sy + (sh - v1), u1 - u0, v1 - v0};
            // SDL takes the turning point relative to the destination rectangle, so each run gets
            // its own offset to the one shared pivot and the pieces turn as a whole.
            SDL_FPoint centre{pivot.x - dst.x, pivot.y - dst.y};
            p.Image(*tex, src, dst, color, -rot, rot == 0.f ? nullptr : &centre, static_cast<SDL_RendererFlip>(flip));
        }
    }
}

}  // namespace ch
