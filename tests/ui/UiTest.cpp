/*
 * Checks the UI from input to pixels. Finger events go in through Input, a World step hands them
 * to the buttons, and the outcome is read from a counting behaviour, from rectangles in screen
 * pixels or from an offscreen drawing. The fixture gives each of its tests a fresh World with a
 * canvas and a probe, and its helpers hang pictures and buttons under that canvas. Input, Screen,
 * Time and Log are static and outlive a test: the fixture sets the size and clears log and input,
 * but a test that changes the time scale has to restore it itself.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/Texture.hpp"
#include "platform/ui/Fonts.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UICanvas.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/UIText.hpp"
#include "platform/ui/UiSystem.hpp"

namespace ch {
namespace {

// Counts the calls a button makes, so a test can tell a press, a release and a click apart.
class ClickProbe final : public Behaviour {
public:
    int hits = 0, downs = 0, ups = 0;
    void Hit() { ++hits; }
    void Down() { ++downs; }
    void Up() { ++ups; }
};
// Buttons hold operation names as strings, so the names given here must match those set in
// UiTest::Button.
CH_REGISTER(ClickProbe) {
    t.Op("Hit", &ClickProbe::Hit);
    t.Op("Down", &ClickProbe::Down);
    t.Op("Up", &ClickProbe::Up);
}

class UiTest : public ::testing::Test {
protected:
    // The screen is 1280 x 720, where the canvas scale is 1, so canvas units and screen pixels
    // have the same size in most tests.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Screen::SetSize(1280, 720);
        Input::Reset();
        // Without a window touches arrive as fractions; make them screen pixels, y up.
        Input::SetPointerTransform([](Vec2 p) { return Vec2{p.x * 1280, (1 - p.y) * 720}; });
        canvas = &world.CreateObject("Canvas");
        canvas->AddBehaviour<UICanvas>();
        // The probe sits on an object of its own outside the canvas, so buttons reach it only
        // through their target.
        probe = &world.CreateObject("Menu").AddBehaviour<ClickProbe>();
    }
    // The pointer transform is static; left in place it would go on turning touches into 1280 x
    // 720 pixels for whatever test runs next.
    void TearDown() override {
        Input::SetPointerTransform({});
        Input::Reset();
    }
    // Adds a picture of the given size whose position counts from the middle of its parent.
    // Without a parent it goes straight under the canvas, so {0, 0} is the screen point (640,
    // 360).
    SceneObject& Panel(const std::string& name, Vec2 pos, Vec2 size, SceneObject* parent = nullptr) {
        auto& o = world.CreateObject(name, parent ? parent : canvas);
        o.transform.SetLocalPosition(pos);
        auto& r = o.AddBehaviour<UIRect>();
        r.size = size;
        o.AddBehaviour<UIImage>();
        return o;
    }
    // A 200 x 100 button with press, release and click all wired to the probe. At {0, 0} it covers
    // x 540..740 and y 310..410.
    UIButton& Button(const std::string& name, Vec2 pos) {
        auto& b = Panel(name, pos, {200, 100}).AddBehaviour<UIButton>();
        b.target = &probe->Owner();
        b.onClick = "Hit";
        b.onPointerDown = "Down";
        b.onPointerUp = "Up";
        return b;
    }
    // A finger event at screen pixels (y up).
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        // Undoes the transform from SetUp: y 180 is sent as 1 - 180 / 720 = 0.75, which the
        // transform turns back into (1 - 0.75) * 720 = 180. The tests step the world before they
        // look for the effect.
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x / 1280;
        e.tfinger.y = 1 - y / 720;
        Input::HandleSdlEvent(&e);
    }
    World world;
    // Both point at things that live in the world above; they are not owned here.
    SceneObject* canvas = nullptr;
    ClickProbe* probe = nullptr;
};

TEST_F(UiTest, ClickCallsTheOperationByNameOnTheTarget) {
    auto& b = Button("Play", {0, 0});
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(probe->hits, 1);
    EXPECT_TRUE(b.Owner().SendMessage("Click")) << "the input script clicks through the operation";
    EXPECT_EQ(probe->hits, 2);

    // Click reports whether the button took it. A button that is not interactable or not active
    // refuses, and the count stays at 2.
    b.interactable = false;
    EXPECT_FALSE(b.Click());
    b.interactable = true;
    b.Owner().SetActive(false);
    EXPECT_FALSE(b.Click());
    EXPECT_EQ(probe->hits, 2);
    b.Owner().SetActive(true);

    // The name is resolved when the click happens, so a wrong one shows up only then, as a log
    // line with the button's path, the target and the missing operation.
    b.onClick = "Nothing";
    b.Click();
    EXPECT_TRUE(Log::Contains("Button 'Canvas/Play': no behaviour of 'Menu' has the click operation 'Nothing'"));
}

TEST_F(UiTest, PointersPressTheirOwnButtons) {
    // Canvas 1280 x 720 at scale 1; the buttons are centred at (640 -+ 300, 360).
    auto& left = Button("Left", {-300, 0});
    auto& right = Button("Right", {300, 0});
    // A second probe keeps the right button's counts apart from the left one's, which still uses
    // the fixture's probe.
    auto* rightProbe = &world.CreateObject("Pad").AddBehaviour<ClickProbe>();
    right.target = &rightProbe->Owner();

    // Finger 1 lands on the left button's centre and finger 2 on the right one, 20 pixels above
    // its centre and within its half height of 50.
    Finger(SDL_FINGERDOWN, 1, 340, 360);
    world.Step();
    Finger(SDL_FINGERDOWN, 2, 940, 380);
    world.Step();
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(rightProbe->downs, 1);
    EXPECT_TRUE(left.Pressed());
    EXPECT_TRUE(right.Pressed());

    // (345, 362) is still inside the left button's x 240..440 and y 310..410, so this release is a
    // click. (100, 100) is outside both buttons.
    Finger(SDL_FINGERUP, 1, 345, 362);
    Finger(SDL_FINGERMOTION, 2, 100, 100);  // slides off its button before letting go
    world.Step();
    Finger(SDL_FINGERUP, 2, 100, 100);
    world.Step();
    EXPECT_EQ(probe->ups, 1);
    EXPECT_EQ(probe->hits, 1) << "released over the button: a click";
    EXPECT_EQ(rightProbe->ups, 1) << "the release reaches the pressed button wherever it happens";
    EXPECT_EQ(rightProbe->hits, 0);
    EXPECT_FALSE(left.Pressed());
    EXPECT_FALSE(right.Pressed());
}

// On-screen controls show a picture of their own while held, and look released once hidden.
TEST_F(UiTest, HeldButtonsShowTheirPressedPicture) {
    auto& b = Button("Jump", {0, 0});
    auto* image = b.Get<UIImage>();
    image->sprite = Sprite::Parse("ui/control_jump.png");
    b.pressedSprite = Sprite::Parse("ui/control_jump_pressed.png");
    const Sprite normal = image->sprite;
    EXPECT_TRUE(b.Holds());

    // Both fingers hold the same button, so the pressed picture has to last until the last one is
    // gone.
    for (int finger : {1, 2}) Finger(SDL_FINGERDOWN, finger, 640, 360);
    world.Step();
    EXPECT_EQ(image->sprite, b.pressedSprite);
    Finger(SDL_FINGERUP, 1, 640, 360);
    world.Step();
    EXPECT_EQ(image->sprite, b.pressedSprite) << "still held by the other finger";
    // The picture is checked without a step in between: hiding the button must restore it at once.
    b.Owner().SetActive(false);
    EXPECT_EQ(image->sprite, normal) << "a hidden button looks released";
    Finger(SDL_FINGERUP, 2, 640, 360);
    world.Step();
    // One release for each finger: the first while the button was shown, the second after it was
    // hidden.
    EXPECT_EQ(probe->ups, 2) << "the finger that held it on hiding still lets go";
    b.Owner().SetActive(true);
    EXPECT_EQ(image->sprite, normal);
}

TEST_F(UiTest, TheTopmostTargetTakesThePress) {
    auto& b = Button("Buy", {0, 0});
    // The icon has no button of its own and lies over the tested point, so the search has to climb
    // to its parent.
    auto& icon = Panel("Icon", {0, 0}, {50, 50}, &b.Owner());
    EXPECT_EQ(UiSystem::ButtonAt(world, {640, 360}), &b) << "a picture on the button hands the press up";
    // A sibling of the button made after it, covering x 440..840 and y 160..560, so it lies on top
    // at the tested point.
    auto& cover = Panel("Popup", {0, 0}, {400, 400});
    EXPECT_EQ(UiSystem::ButtonAt(world, {640, 360}), nullptr) << "a panel drawn over it blocks it";
    cover.Get<UIImage>()->raycastTarget = false;
    EXPECT_EQ(UiSystem::ButtonAt(world, {640, 360}), &b);
    cover.SetActive(false);
    // x 900 is beyond the button's right edge at 740.
    EXPECT_EQ(UiSystem::ButtonAt(world, {900, 360}), nullptr);
    (void)icon;
}

// A rectangle spans its anchors plus its size, shifted by its position and scaled about its pivot.
// In the stretched case the anchors span 1280 and the size adds -40, giving 1240 around the
// middle: 20..1260. At height 1080 the canvas scale is 1.5, so x 10 becomes 15 and the width 100
// becomes 150.
TEST_F(UiTest, RectsFollowAnchorsPivotsAndScale) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, size, position, scale;
        int screenHeight;
        Bounds expected;  // screen pixels
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {1, 1}, 720, {{590, 335}, {690, 385}}},
        {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {1, 1}, 720, {{10, 20}, {110, 70}}},
        {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {0, 0}, {1, 1}, 720, {{1180, 670}, {1280, 720}}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {-40, 60}, {0, 0}, {1, 1}, 720, {{20, 0}, {1260, 60}}},  // stretched
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0}, {2, 2}, 720, {{640, 360}, {840, 460}}},
        {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {1, 1}, 1080, {{15, 30}, {165, 105}}},  // scaled by height
    };
    auto& o = world.CreateObject("Box", canvas);
    auto& r = o.AddBehaviour<UIRect>();
    for (auto& c : cases) {
        // Multiplying before dividing keeps the integers exact: 1080 * 16 / 9 = 1920, whereas 16 /
        // 9 alone would be 1.
        Screen::SetSize(c.screenHeight * 16 / 9, c.screenHeight);
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.size = c.size;
        o.transform.SetLocalPosition(c.position);
        o.transform.SetLocalScale(c.scale);
        Bounds s = r.ScreenRect();
        EXPECT_NEAR(s.min.x, c.expected.min.x, 1e-3);
        EXPECT_NEAR(s.min.y, c.expected.min.y, 1e-3);
        EXPECT_NEAR(s.max.x, c.expected.max.x, 1e-3);
        EXPECT_NEAR(s.max.y, c.expected.max.y, 1e-3);
    }

    // A child sits in its parent's rectangle and takes its parent's scale; a floating text put at
    // a screen point lands there whatever its parents do.
    Screen::SetSize(1280, 720);
    // The box keeps the last case's anchors, pivot, size and position, so at scale 2 it covers x
    // 10..210 and y 20..120.
    o.transform.SetLocalScale({2, 2, 1});
    auto& child = world.CreateObject("Label", &o).AddBehaviour<UIRect>();
    child.anchorMin = child.anchorMax = {0, 0};
    child.size = {10, 10};
    Bounds parent = r.ScreenRect();
    Bounds cr = child.ScreenRect();
    // The child's 10 units double to 20 pixels. Its pivot is in its middle by default, so its
    // centre falls on the parent's corner.
    EXPECT_NEAR(cr.max.x - cr.min.x, 20, 1e-3);
    EXPECT_NEAR(cr.Center().x, parent.min.x, 1e-3);
    child.SetScreenPosition({300, 200});
    EXPECT_NEAR(child.ScreenRect().Center().x, 300, 1e-3);
    EXPECT_NEAR(child.ScreenRect().Center().y, 200, 1e-3);
}

TEST_F(UiTest, CrossFadeAlphaMovesOverTime) {
    auto& img = *Panel("Splash", {0, 0}, {100, 100}).Get<UIImage>();
    img.SetAlpha(0);
    img.CrossFadeAlpha(1, 1.5f, false);
    // 45 steps are 0.75 s, half of the 1.5 s fade.
    for (int i = 0; i < 45; ++i) world.Step();
    EXPECT_NEAR(img.GetAlpha(), 0.5f, 0.02f);
    Time::SetTimeScale(0);
    for (int i = 0; i < 30; ++i) world.Step();
    EXPECT_NEAR(img.GetAlpha(), 0.5f, 0.02f) << "game time stands still";
    // The last argument picks real time, so this fade runs although the time scale is 0. It takes
    // over from the unfinished one; 0.5 s is 30 steps, and one more makes sure it has ended.
    img.CrossFadeAlpha(0, 0.5f, true);
    for (int i = 0; i < 31; ++i) world.Step();
    EXPECT_FLOAT_EQ(img.GetAlpha(), 0) << "real time runs on";
    // SetUp does not reset the time scale, so a later test would otherwise run with game time
    // stopped.
    Time::SetTimeScale(1);
}

TEST_F(UiTest, ListsActiveButtonsAndLabels) {
    auto& b = Button("Play", {0, 0});
    auto& label = world.CreateObject("Text", &b.Owner()).AddBehaviour<UIText>();
    label.text = "PLAY";
    world.CreateObject("Score", canvas).AddBehaviour<UIText>().text = "0000042";
    // The label on the inactive object must be missing from the list, which leaves three entries.
    auto& hidden = world.CreateObject("Hidden", canvas);
    hidden.AddBehaviour<UIText>().text = "secret";
    hidden.SetActive(false);
    auto list = ListUi(world);
    // A button with its first label's text, and every shown label by its own path, those inside
    // buttons too (a card's price or "Choose").
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path, "Canvas/Play");
    EXPECT_EQ(list[0].kind, "button");
    EXPECT_EQ(list[0].text, "PLAY");
    EXPECT_EQ(list[1].path, "Canvas/Play/Text");
    EXPECT_EQ(list[1].kind, "label");
    EXPECT_EQ(list[1].text, "PLAY");
    EXPECT_EQ(list[2].path, "Canvas/Score");
    EXPECT_EQ(list[2].kind, "label");
    EXPECT_EQ(list[2].text, "0000042");
}

TEST_F(UiTest, DrawsAfterTheWorldWithThePressedLook) {
    world.CreateObject("Camera").AddBehaviour<Camera>().backgroundColor = Color::Black();
    Button("Ok", {0, 0});
    OffscreenRenderer out;
    std::string error;
    ASSERT_TRUE(out.Open(1280, 720, error)) << error;
    out.Draw(world);
    // A picture without a sprite draws as a plain white rectangle.
    EXPECT_EQ(out.PixelAt(640, 360), 0xffffffffu);
    // The button reaches 50 pixels from its centre, so 60 away only the black background shows.
    EXPECT_EQ(out.PixelAt(640, 360 + 60), 0xff000000u) << "100 units high at scale 1";
    // The press takes effect in the step; the drawing after it shows the tint.
    Finger(SDL_FINGERDOWN, 1, 640, 360);
    world.Step();
    out.Draw(world);
    EXPECT_EQ(out.PixelAt(640, 360), 0xffc7c7c7u) << "tinted while pressed";
}

TEST_F(UiTest, SlicedPicturesKeepTheirCornersAndStretchTheRest) {
    // A 3 x 3 picture, a colour a pixel (rows from the top), sliced with a 1-pixel border drawn
    // at 10 units a pixel into 100 x 60 units centred on the canvas: x 590..690, y 330..390.
    const uint32_t px[9] = {0x110000ffu, 0x220000ffu, 0x330000ffu,  //
                            0x440000ffu, 0x550000ffu, 0x660000ffu,  //
                            0x770000ffu, 0x880000ffu, 0x990000ffu};
    world.CreateObject("Camera").AddBehaviour<Camera>().backgroundColor = Color::Black();
    auto& img = *Panel("Panel", {0, 0}, {100, 60}).Get<UIImage>();
    img.sprite.texture.ptr = Texture::FromPixels(3, 3, px);
    img.border = {1, 1, 1, 1};
    img.borderScale = 10;
    OffscreenRenderer out;
    std::string error;
    ASSERT_TRUE(out.Open(1280, 720, error)) << error;
    // PixelAt gives alpha in the top byte and red in the next, while the source pixels above have
    // red on top. Its y counts down from the top edge, unlike the y of Finger.
    auto red = [&](int x, int y) { return (out.PixelAt(x, y) >> 16) & 0xff; };
    out.Draw(world);
    struct Probe {
        int x, y;
        uint32_t red;
    };
    // The borders are 1 pixel * 10 units, so the columns change at x 600 and 680 and the rows at y
    // 340 and 380. Several probes sit right beside these seams, such as 599 and 600.
    for (auto [x, y, r] : {Probe{591, 331, 0x11}, Probe{599, 339, 0x11}, Probe{600, 331, 0x22}, Probe{679, 339, 0x22},
                           Probe{681, 331, 0x33}, Probe{591, 340, 0x44}, Probe{591, 379, 0x44}, Probe{640, 360, 0x55},
                           Probe{689, 360, 0x66}, Probe{591, 389, 0x77}, Probe{640, 385, 0x88}, Probe{689, 389, 0x99}})
        EXPECT_EQ(red(x, y), r) << "at " << x << ", " << y;

    // Too small for its borders: the corners shrink alike and meet; nothing of the middle shows.
    img.Get<UIRect>()->size = {10, 10};
    out.Draw(world);
    // Two borders of 10 need 20 units but only 10 are there, so each shrinks to 5. The picture
    // covers x 635..645 and y 355..365, and its corners meet at (640, 360).
    EXPECT_EQ(red(636, 356), 0x11u);
    EXPECT_EQ(red(643, 363), 0x99u);
    for (int x = 635; x < 645; ++x) EXPECT_NE(red(x, 360), 0x55u) << x;
}

TEST_F(UiTest, SliceBordersReadFromData) {
    const TypeInfo* type = TypeRegistry::Find("UIImage");
    ASSERT_NE(type, nullptr);
    auto& img = world.CreateObject("Image", canvas).AddBehaviour<UIImage>();
    LoadContext ctx;
    // A single number sets all four sides.
    auto errors = SetFields(img, Json{{"border", 12}, {"borderScale", 2}}, ctx);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(img.border, (SliceBorder{12, 12, 12, 12}));
    EXPECT_FLOAT_EQ(img.borderScale, 2);
    errors = SetFields(img, Json::parse(R"({"border": {"left": 8, "top": 4, "right": 8}})"), ctx);
    EXPECT_TRUE(errors.empty());
    // The sides are left, top, right, bottom. The object replaces the whole border: the bottom it
    // leaves out becomes 0 and does not keep the earlier 12.
    EXPECT_EQ(img.border, (SliceBorder{8, 4, 8, 0}));
    // An unknown side, a negative width and a value of the wrong type each give exactly one error,
    // which starts with the field's name.
    for (const char* bad : {R"({"border": {"middle": 3}})", R"({"border": -1})", R"({"border": "wide"})"}) {
        errors = SetFields(img, Json::parse(bad), ctx);
        ASSERT_EQ(errors.size(), 1u) << bad;
        EXPECT_EQ(errors[0].rfind("field 'border': ", 0), 0u) << errors[0];
    }
    EXPECT_EQ(img.border, (SliceBorder{8, 4, 8, 0})) << "a bad value leaves the field as it was";
}

TEST_F(UiTest, TextLabelsUseTheSystemFont) {
    std::string error;
    // An empty path means the font was not found; the test is then skipped, since the label could
    // not be drawn.
    if (Fonts::Find(false, error).empty()) GTEST_SKIP() << "DejaVu Sans is not installed: " << error;
    world.CreateObject("Camera").AddBehaviour<Camera>().backgroundColor = Color::Black();
    auto& o = world.CreateObject("Title", canvas);
    o.AddBehaviour<UIRect>().size = {1000, 100};
    auto& t = o.AddBehaviour<UIText>();
    t.text = "Cinderhop";
    t.fontSize = 60;
    OffscreenRenderer out;
    ASSERT_TRUE(out.Open(1280, 720, error)) << error;
    // Draws the scene again and finds the first and last column with a lit pixel, within the
    // label's own rows 310..409. Both stay -1 if nothing is lit.
    auto litColumns = [&](int& first, int& last) {
        out.Draw(world);
        first = -1;
        last = -1;
        for (int x = 0; x < 1280; ++x)
            for (int y = 310; y < 410; ++y)
                if ((out.PixelAt(x, y) & 0xff) > 128) {
                    if (first < 0) first = x;
                    last = x;
                    // One lit pixel is enough for a column, so the rest of it is skipped.
                    break;
                }
    };
    int first, last;
    litColumns(first, last);
    ASSERT_GE(first, 0) << "the label drew nothing";
    EXPECT_NEAR((first + last) / 2.0, 640, 8) << "centred by default";
    EXPECT_GT(last - first, 200);
    t.alignment = TextAnchor::MiddleLeft;
    litColumns(first, last);
    // The rectangle is 1000 wide around x 640, so its left edge is 640 - 500 = 140.
    EXPECT_NEAR(first, 140, 6) << "left edge of a 1000-unit rectangle centred on 1280";
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST(FontsTest, NamesWhatWasLookedForWhenMissing) {
    Fonts::SetSearchFolder("/nonexistent/fonts");
    std::string error;
    // Passing true asks for the bold face. Failure comes back as an empty path, and the reason
    // goes into error: the file name, the folder searched and the package to install.
    EXPECT_EQ(Fonts::Find(true, error), "");
    Fonts::SetSearchFolder("");
    EXPECT_NE(error.find("DejaVuSans-Bold.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("/nonexistent/fonts"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

}  // namespace
}  // namespace ch
