/*
 * Draws small worlds into an offscreen picture and checks single pixels, so placing, sorting,
 * tiling, overlays and debug lines are judged by what reaches the output. The fixture opens the
 * output and adds a tagged camera; a test then creates objects in the world, draws, and compares
 * pixels with positions worked out from the scale of 64 output pixels to a unit. Other tests cover
 * the camera's coordinate mapping, the parsing of sprite references, and the errors raised for bad
 * data, which must name the fault and leave earlier state in place.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/DataError.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/DebugDraw.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/ScreenOverlay.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TilemapRenderer.hpp"

namespace ch {
namespace {

const std::string kData = std::string(CINDER_TEST_DIR) + "/data/render/";
// Pixels read back are 0xAARRGGBB, while the textures below are filled with 0xRRGGBBAA. The same
// number therefore differs by place: 0xff0000ff is blue here but red as a texture colour.
constexpr uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff;

// The default 32 x 32 pixels make one world unit, so such a sprite at the origin covers output x
// 608 to 671 and y 328 to 391, with the probe point (640, 360) inside it.
std::shared_ptr<Texture> Solid(uint32_t rgba, int w = 32, int h = 32) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, rgba);
    return Texture::FromPixels(w, h, px.data());
}

// Left half red, right half blue.
std::shared_ptr<Texture> Halves() {
    // At the origin and unscaled, the red columns 0 to 15 land on output x 608 to 639 and the blue
    // ones on 640 to 671. Probes 16 pixels to either side of 640 hit the middle of a half.
    std::vector<uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) px[y * 32 + x] = x < 16 ? 0xff0000ffu : 0x0000ffffu;
    return Texture::FromPixels(32, 32, px.data());
}

// 1280 x 720 offscreen: the logical 640 x 360 view at twice its size, so one world unit (32
// logical pixels) is 64 output pixels and world (0, 0) is at output (640, 360).
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use the
        // camera pointer while it is still null.
        ASSERT_TRUE(out.Open(1280, 720, error)) << error;
        auto& c = world.CreateObject("Camera");
        c.tag = "MainCamera";
        camera = &c.AddBehaviour<Camera>();
        // With a black background, 0xff000000 in a check means that nothing was drawn at that
        // pixel.
        camera->backgroundColor = Color::Black();
    }
    SpriteRenderer& Sprite(std::shared_ptr<Texture> tex, Vec2 at = {0, 0}) {
        auto& o = world.CreateObject("sprite");
        o.transform.SetLocalPosition(at);
        auto& r = o.AddBehaviour<SpriteRenderer>();
        r.sprite.texture.ptr = std::move(tex);
        return r;
    }
    // Draws the world again on each call, so changes made since the last probe are seen. Tests
    // that read many pixels of one picture draw once and call PixelAt themselves.
    uint32_t At(int x, int y) {
        out.Draw(world);
        return out.PixelAt(x, y);
    }
    World world;
    Camera* camera = nullptr;
    OffscreenRenderer out;
};

TEST_F(RenderTest, CameraMapsWorldAndScreen) {
    camera->GetTransform().SetLocalPosition({3, -2, -10});
    camera->orthographicSize = 5;
    Screen::SetSize(1280, 720);
    // Half the height is 5 units, and the width follows from the screen's aspect: 5 * 1280 / 720
    // is about 8.89.
    float halfW = 5 * 1280.f / 720.f;
    EXPECT_FLOAT_EQ(camera->HalfWidth(), halfW);
    // The view is 10 units high on 720 pixels, so a unit is 72 pixels, and (4, -1), one unit right
    // of and above the camera, lands at (712, 432). Screen y grows upwards here, unlike the rows
    // PixelAt takes. Screen z is the distance from the camera's plane: 5 - (-10) = 15.
    struct Case {
        Vec3 world, screen;
    } cases[] = {
        {{3, -2, 0}, {640, 360, 10}},
        {{3 - halfW, -7, 0}, {0, 0, 10}},
        {{3 + halfW, 3, 0}, {1280, 720, 10}},  // ortho size is half the view's height
        {{4, -1, 5}, {640 + 72, 360 + 72, 15}},
    };
    for (auto& c : cases) {
        Vec3 s = camera->WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4);
        // The way back needs the z that WorldToScreen returned; with it the original world z comes
        // out again.
        Vec3 back = camera->ScreenToWorld(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
        EXPECT_NEAR(back.z, c.world.z, 1e-4);
    }
    // A set aspect overrides the screen's: the half width becomes 5 * 2 = 10, so the right edge
    // lies at 3 + 10 = 13 and maps to 1280.
    camera->SetAspect(2);
    EXPECT_FLOAT_EQ(camera->HalfWidth(), 10);
    EXPECT_NEAR(camera->WorldToScreen({13, -2, 0}).x, 1280, 1e-3);
    camera->ResetAspect();

    auto& other = world.CreateObject("Second").AddBehaviour<Camera>();
    EXPECT_EQ(Camera::Main(), camera) << "the tagged camera wins over creation order";
    camera->Owner().tag = "Untagged";
    EXPECT_EQ(Camera::Main(), camera) << "else the first one";
    // A camera on an inactive object is passed over, which leaves the second one.
    camera->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &other);
}

TEST_F(RenderTest, SortsByLayerThenOrderThenCreation) {
    struct Layered {
        uint32_t color;
        const char* layer;
        int order;
    };
    // Both sprites cover the probed pixel, so its colour tells which was drawn last. The layer is
    // compared first: "Foreground" with order -5 still beats "Default" with 50. At equal layer and
    // order, the sprite created later ends on top.
    struct Case {
        std::vector<Layered> sprites;  // in creation order
        uint32_t top;
    } cases[] = {
        {{{0xff0000ff, "Default", 0}, {0x00ff00ff, "Default", 0}}, kGreen},
        {{{0xff0000ff, "Default", 3}, {0x00ff00ff, "Default", 2}}, kRed},
        {{{0xff0000ff, "Foreground", -5}, {0x00ff00ff, "Default", 50}}, kRed},
        {{{0x0000ffff, "Default", 0}, {0x00ff00ff, "Background", 9}}, kBlue},
        {{{0x0000ffff, "Effects", 0}, {0x00ff00ff, "Foreground", 9}}, kBlue},
        {{{0x0000ffff, "Default", 1}, {0x00ff00ff, "NoSuchLayer", 0}}, kBlue},  // unknown: as Default
    };
    for (auto& c : cases) {
        std::vector<SceneObject*> made;
        for (auto& s : c.sprites) {
            auto& r = Sprite(Solid(s.color));
            r.sortingLayer = s.layer;
            r.orderInLayer = s.order;
            made.push_back(&r.Owner());
        }
        EXPECT_EQ(At(640, 360), c.top) << c.sprites[0].layer << " / " << c.sprites[1].layer;
        // The sprites of one case must be gone before the next, or they would take part in its
        // sorting.
        for (auto* o : made) world.DestroyImmediate(*o);
    }
}

TEST_F(RenderTest, PlacesFlipsScalesAndRotatesSprites) {
    // Scaled to 2, the sprite starts at output x 576, so 640 - 48 = 592 is red; unscaled it would
    // start at 608 and leave that pixel black. The probe at 640 + 40 lies past the right edge at
    // 672.
    struct Case {
        Vec3 scale;
        float rotation;
        bool flipX;
        int x, y;  // output pixel to probe
        uint32_t expected;
    } cases[] = {
        {{1, 1, 1}, 0, false, 640 - 16, 360, kRed},       {{1, 1, 1}, 0, false, 640 + 16, 360, kBlue},
        {{1, 1, 1}, 0, false, 640 + 40, 360, 0xff000000},  // half a unit is 32 output pixels
        {{-1, 1, 1}, 0, false, 640 - 16, 360, kBlue},      // a negative scale mirrors
        {{1, 1, 1}, 0, true, 640 - 16, 360, kBlue},       {{2, 1, 1}, 0, false, 640 - 48, 360, kRed},
        {{1, 1, 1}, 90, false, 640, 360 + 16, kRed},  // counter-clockwise: the left half turns down
        {{1, 1, 1}, 90, false, 640, 360 - 16, kBlue},
    };
    auto& r = Sprite(Halves());
    for (auto& c : cases) {
        // One sprite serves all cases, so each sets scale, rotation and flip anew and inherits
        // nothing from the one before.
        r.GetTransform().SetLocalScale(c.scale);
        r.GetTransform().SetLocalRotation(c.rotation);
        r.flipX = c.flipX;
        EXPECT_EQ(At(c.x, c.y), c.expected) << "scale " << c.scale.x << " rotation " << c.rotation << " at " << c.x;
    }
}

TEST_F(RenderTest, TiledSpritesRepeatAndScrollByTextureOffset) {
    auto& r = Sprite(Halves());
    r.drawMode = SpriteDrawMode::Tiled;
    r.size = {3, 1};  // three repeats, from x = -1.5 to 1.5
    // The offset counts in texture widths and wraps. World x -1.25 lies 0.25 into the first
    // repeat, which is red; an offset of 0.5 makes that 0.75, which is blue. With -0.5 it becomes
    // -0.25 and wraps to 0.75, and 2.5 gives 2.75, again 0.75.
    struct Case {
        float offset;
        float worldX;
        uint32_t expected;
    } cases[] = {
        {0, -1.25f, kRed},     {0, -0.75f, kBlue},   {0, 1.25f, kBlue},      {0, 1.75f, 0xff000000},
        {0.5f, -1.25f, kBlue}, {0.5f, -0.75f, kRed}, {-0.5f, -1.25f, kBlue}, {2.5f, -1.25f, kBlue},
    };
    for (auto& c : cases) {
        r.textureOffset = {c.offset, 0};
        // The positions times 64 are whole numbers, such as -1.25 * 64 = -80, so the cast loses
        // nothing.
        EXPECT_EQ(At(640 + static_cast<int>(c.worldX * 64), 360), c.expected)
            << "offset " << c.offset << " at x " << c.worldX;
    }
}

TEST_F(RenderTest, TileLayersDrawFlipsAndParallax) {
    using T = TilemapRenderer;
    TileLayerData layer;
    layer.name = "ground";
    layer.width = 4;
    layer.height = 1;
    // tiles.png: gid 1 red with a white top-left quarter, gid 2 blue.
    layer.gids = {1, 1 | T::kFlipH, 1 | T::kFlipV, 1 | T::kFlipD | T::kFlipV};
    layer.tilesets = {{1, kData + "tiles.png", 32, 32}};
    layer.topLeft = {0, 1};
    auto& map = world.CreateObject("map").AddBehaviour<TilemapRenderer>();
    map.SetLayer(layer);
    // Cell x spans output x from 640 + 64x; the row spans y 296..360. The white quarter of each:
    struct Case {
        int cell;
        // For cell 3 the order of the flips matters. The diagonal flip swaps the axes and leaves
        // the top-left quarter in place, then the vertical flip takes it to the bottom left. The
        // other order would end at the top right.
        int qx, qy;  // 0 left/top, 1 right/bottom
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 0, 1}};
    out.Draw(world);
    for (auto& c : cases)
        for (int qx = 0; qx < 2; ++qx)
            for (int qy = 0; qy < 2; ++qy) {
                uint32_t want = (qx == c.qx && qy == c.qy) ? kWhite : kRed;
                // A cell is 64 pixels wide and a quarter 32, so adding 16 probes the middle of
                // each quarter, clear of its edges. Cell 1, right quarter: 640 + 64 + 16 + 32 =
                // 752.
                EXPECT_EQ(out.PixelAt(640 + 64 * c.cell + 16 + 32 * qx, 296 + 16 + 32 * qy), want)
                    << "cell " << c.cell << " quarter " << qx << "," << qy;
            }
    EXPECT_EQ(out.PixelAt(640 + 64 * 4 + 16, 320), 0xff000000u) << "nothing past the layer";

    // With parallax 0 the layer keeps its place on screen while the camera moves.
    layer.parallax = {0, 0};
    map.SetLayer(layer);
    camera->GetTransform().SetLocalPosition({5, 0, -10});
    EXPECT_EQ(At(640 + 16, 296 + 16), kWhite);
    layer.parallax = {1, 1};
    map.SetLayer(layer);
    // At parallax 1 the layer shifts fully against the camera. With the camera at x 5 its left
    // edge is at 640 - 5 * 64 = 320 and its right edge at 576, so pixel 656 shows the background.
    EXPECT_EQ(At(640 + 16, 296 + 16), 0xff000000u);
}

TEST(TilemapRendererTest, BadLayersAreReportedAndKept) {
    World world;
    auto& map = world.CreateObject("map").AddBehaviour<TilemapRenderer>();
    TileLayerData good;
    good.name = "ground";
    good.width = 2;
    good.height = 1;
    good.gids = {1, 2};
    good.tilesets = {{1, kData + "tiles.png", 32, 32}};
    map.SetLayer(good);
    struct Case {
        void (*change)(TileLayerData&);
        const char* expected;
    } cases[] = {
        {[](TileLayerData& d) {
             d.gids = {1, 3};
         },
         "tile 3 at cell (1, 0) is in no tileset"},
        {[](TileLayerData& d) { d.tilesets[0].image = "nowhere.png"; }, "nowhere.png"},
        {[](TileLayerData& d) { d.gids = {1}; }, "1 tiles for 2 x 1 cells"},
    };
    for (auto& c : cases) {
        // Each case spoils a fresh copy of the good layer, so exactly one fault is present and the
        // message can be tied to it.
        TileLayerData bad = good;
        c.change(bad);
        try {
            map.SetLayer(bad);
            ADD_FAILURE() << c.expected;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("ground"), std::string::npos) << "names the layer";
        }
        // SetLayer has to finish its checks before it replaces anything. In the first case a
        // half-applied layer would show up here as 3.
        EXPECT_EQ(map.GidAt(1, 0), 2u) << "the layer stays as it was";
    }
}

TEST_F(RenderTest, LinesAndScreenOverlays) {
    auto& line = world.CreateObject("rope").AddBehaviour<LineRenderer>();
    line.startPoint = {-2, 0, 0};
    line.endPoint = {2, 0, 0};
    line.width = 0.25f;
    line.color = {1, 0, 0, 1};
    // The line runs from x -2 to 2, which is output 512 to 768: 740 is on it and 790 is past its
    // end. Its 16 pixels of width reach from y 352 to 368, so y 380 is clear.
    EXPECT_EQ(At(640 + 100, 360), kRed);
    EXPECT_EQ(At(640 + 100, 360 + 20), 0xff000000u) << "a quarter unit wide is 16 output pixels";
    EXPECT_EQ(At(640 + 150, 360), 0xff000000u);

    auto& fade = world.CreateObject("fade").AddBehaviour<ScreenOverlay>();
    fade.color = {0, 1, 0, 1};
    EXPECT_EQ(At(640 + 100, 360), kGreen);
    // A corner far from the line and from the centre shows that the overlay fills the whole view.
    EXPECT_EQ(At(5, 5), kGreen);
    fade.color = {1, 1, 1, 0.5f};
    // Half of 255 is 127.5, and the tolerance of 2 allows for rounding in the blend. The shift and
    // mask pick out the red byte.
    uint32_t half = At(5, 5);
    EXPECT_NEAR((half >> 16) & 0xff, 128, 2) << "half-transparent white over black";
}

TEST(OffscreenRendererTest, LetterboxesAndWritesPictures) {
    World world;
    auto& cam = world.CreateObject("Camera").AddBehaviour<Camera>();
    cam.backgroundColor = {0, 0, 1, 1};
    Screen::SetSize(1280, 720);
    OffscreenRenderer out;
    std::string error;
    ASSERT_TRUE(out.Open(1000, 720, error)) << error;
    out.Draw(world);
    // 1000 x 720 takes the logical view once (640 x 360), centred: bars around it.
    EXPECT_EQ(out.PixelAt(100, 360), 0xff000000u);
    // The bars are 180 pixels on each side, from (1000 - 640) / 2 and (720 - 360) / 2. The view
    // thus covers x 180 to 820 and y 180 to 540: this pixel is inside, while x 100 and y 100 are
    // in the bars.
    EXPECT_EQ(out.PixelAt(500, 360), kBlue);
    EXPECT_EQ(out.PixelAt(500, 100), 0xff000000u);
    EXPECT_EQ(Screen::Width(), 1280) << "drawing leaves the simulation's screen size alone";

    std::string path = ::testing::TempDir() + "render_test_shot.png";
    ASSERT_TRUE(RenderToPng(world, 1280, 720, path, error)) << error;
    // The picture is loaded back from disk, so a file that exists but is no readable image fails
    // too.
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    SDL_FreeSurface(s);
    std::remove(path.c_str());
    EXPECT_FALSE(RenderToPng(world, 64, 64, "/no/such/folder/x.png", error));
    EXPECT_NE(error.find("/no/such/folder/x.png"), std::string::npos) << error;
}

TEST(SpriteTest, ParsesTheDataForms) {
    struct Case {
        std::string text;
        int frame;
        bool sheet;
    } good[] = {{kData + "frames.json", 0, true},
                {kData + "frames.json#3", 3, true},
                {kData + "frames.json#attack", 4, true},
                {kData + "tiles.png", 0, false}};
    for (auto& c : good) {
        Sprite s = Sprite::Parse(c.text);
        EXPECT_EQ(static_cast<bool>(s.sheet), c.sheet) << c.text;
        EXPECT_EQ(s.frame, c.frame) << c.text;
        // A clip name is resolved to a frame number while parsing and is not kept: "#attack" is
        // written back as "#4". The other forms come back exactly as they were given.
        EXPECT_EQ(s.ToString(), c.text.find("#attack") != std::string::npos ? kData + "frames.json#4" : c.text);
    }
    // The sheet's 8 frames are numbered 0 to 7, so 8 is the first number out of range. A plain
    // picture has no sheet, so a frame number after it is refused.
    struct Bad {
        std::string text;
        const char* expected;
    } bad[] = {{kData + "frames.json#8", "has 8 frames"},
               {kData + "frames.json#fly", "no clip 'fly'"},
               {kData + "missing.json", "missing.json"},
               {kData + "bad_clip.json", "clips.walk.frames[1]: 9 is not a frame of the sheet"},
               {kData + "tiles.png#2", "no frames"}};
    for (auto& c : bad) {
        try {
            Sprite::Parse(c.text);
            ADD_FAILURE() << c.text;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// The debug view takes lines only from OnDrawGizmos and only of the kinds shown, keeps them for
// the frame they were drawn in and draws them over the world.
TEST_F(RenderTest, DebugViewTakesGizmoLinesOfShownKinds) {
    // The three rays are told apart by place. The gizmo's runs upright through x 0 from y -2 to 2,
    // the path lies along y 0, and the one from the update is at y 3, which must not be taken at
    // all.
    struct Sighted final : Behaviour {
        void OnUpdate() override { DebugDraw::Of(GetWorld()).Ray(DebugDraw::kRays, {0, 3}, {1, 0}, Color::White()); }
        void OnDrawGizmos() override {
            auto& d = DebugDraw::Of(GetWorld());
            d.Ray(DebugDraw::kRays, {0, -2}, {0, 4}, Color::White());
            d.Ray(DebugDraw::kPaths, {0, 0}, {2, 0}, Color::White());
        }
    };
    world.CreateObject("enemy").AddBehaviour<Sighted>();
    auto& debug = DebugDraw::Of(world);
    // Row 300 is about 0.94 units above the centre, where just the upright ray passes. Five
    // columns are searched, since a thin line at x 640 may fall on a neighbouring pixel.
    auto whiteNearCentre = [&] {
        out.Draw(world);
        for (int x = 638; x <= 642; ++x)
            if (out.PixelAt(x, 300) == kWhite) return true;
        return false;
    };
    world.Step();
    EXPECT_TRUE(debug.Lines().empty());
    EXPECT_FALSE(whiteNearCentre());

    debug.SetFlags(DebugDraw::kRays);
    world.Step();
    ASSERT_EQ(debug.Lines().size(), 1u) << "only the gizmo's ray: not the update's, not the path";
    // Ray takes a start and a direction, while the stored line holds its end point: (0, -2) + (0,
    // 4) = (0, 2).
    EXPECT_EQ(debug.Lines()[0].b, Vec2(0, 2));
    EXPECT_TRUE(whiteNearCentre());
    world.Step();
    EXPECT_EQ(debug.Lines().size(), 1u) << "one frame's lines, not every frame's";

    // With a kind switched on, Toggle turns everything off, and the next step must drop the lines
    // kept from the last frame.
    debug.Toggle();
    EXPECT_EQ(debug.Flags(), 0u);
    world.Step();
    EXPECT_TRUE(debug.Lines().empty());
    EXPECT_FALSE(whiteNearCentre());
}

}  // namespace
}  // namespace ch
