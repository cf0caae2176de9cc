// Screen adaptation: the ratio key, the title fit, both lookup tables, the orientation
// setter and the pointer tests against 2D hit areas.
#include <cmath>

#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "shell/main_menu.h"
#include "shell/pointer_tests.h"
#include "shell/screen_adaptation.h"
#include "shell/screen_ratio.h"
#include "shell_fixture.h"

using namespace shell_test;

namespace {

// Checks how a screen's width and height become a two-decimal key, how that key picks the title's
// scale, the canvas match and the camera size, and how pointer queries answer over overlapping 2D
// hit areas. The tests write the screen into the engine's view, load a scene or build a tiny one,
// run a frame and read the nodes back. The engine and the members of UtilityAds_Cp are
// process-wide state, so scenes are built after a process reset and the screen is set between that
// reset and the first frame.
struct KeyCase {
    int width, height;
    float key;
};

TEST(ScreenRatioKey, ExamplesAndHalvesToEven) {
    const KeyCase cases[] = {
        {1080, 2280, 0.47f}, {1080, 2400, 0.45f}, {1080, 2340, 0.46f}, {1080, 2160, 0.50f},
        {1080, 1920, 0.56f}, {1536, 2048, 0.75f}, {1080, 1728, 0.62f},  // 62.5 goes down to the even 62
        {3, 8, 0.38f},                                                  // 37.5 goes up to the even 38
        {1, 8, 0.12f},                                                  // 12.5 goes down to 12
        {7, 8, 0.88f},                                                  // 87.5 goes up to 88
    };
    for (const KeyCase& c : cases) EXPECT_EQ(ScreenRatioKey(c.width, c.height), c.key) << c.width << "x" << c.height;
    EXPECT_EQ(ScreenRatioKey(1080, 0), 0.0f);  // no screen: a key no table lists
}

// ---------------------------------------------------------------- title fit

TEST_F(ShellTest, TitleFitsTheScreenRatio) {
    // The heights 1714 and 1728 sit on either side of a change of scale: 1080 / 1714 = 0.6301
    // gives key 0.63, while 1080 / 1728 = 0.625 is a tie that rounds to 0.62.
    const struct {
        int width, height;
        float scale;
    } cases[] = {{1080, 2280, 0.8f},
                 {1536, 2048, 0.9f},
                 {1080, 1714, 0.9f} /* key 0.63 */,
                 {1080, 1728, 1.0f} /* key 0.62 keeps the authored scale */,
                 {1080, 1920, 1.0f}};
    for (const auto& c : cases) {
        content::fresh_process();
        e().view().screen().width = c.width;
        e().view().screen().height = c.height;
        // Starts at the value the menu must replace, so the SystemSetting check below cannot pass
        // on an untouched screen.
        e().view().screen().sleep = platform::SleepTimeout::NeverSleep;
        e().scenes().load_now(content::kMainMenuScene);
        run.step();  // the title's animation ends in the first frame
        NodeRef title = find("Title");
        EXPECT_FLOAT_EQ(title->local_scale().x, c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(title->local_scale().y, c.scale);
        EXPECT_FLOAT_EQ(title->local_scale().z, c.scale);
        EXPECT_EQ(e().view().screen().sleep, platform::SleepTimeout::SystemSetting);
    }
}

// ---------------------------------------------------------------- the two tables

constexpr float kAuthoredMatch = 0.5f;
constexpr float kAuthoredSize = 5.0f;

struct TableRow {
    float key;
    float menu_match;
    float play_match;
    float play_size;
};

// The outcome by key, as the two tables give it (authored match 0.5, camera size 5).
const TableRow kRows[] = {
    {0.40f, 1, 1, kAuthoredSize},
    {0.41f, 1, 1, kAuthoredSize},
    {0.42f, 1, 1, kAuthoredSize},
    {0.43f, 1, 1, kAuthoredSize},
    {0.44f, 1, 1, kAuthoredSize},
    {0.45f, 0, 0, 8.0f},
    {0.46f, 0, 1, kAuthoredSize},
    {0.47f, 0, 0, 7.6f},
    {0.48f, kAuthoredMatch, kAuthoredMatch, kAuthoredSize},
    {0.49f, 0, 0, 7.6f},
    {0.50f, 0, 0, 7.4f},
    {0.56f, kAuthoredMatch, kAuthoredMatch, kAuthoredSize},
    {0.60f, 1, 1, kAuthoredSize},
    {0.62f, kAuthoredMatch, 1, kAuthoredSize},
    {0.63f, 1, 1, kAuthoredSize},
    {0.75f, 1, 1, kAuthoredSize},
};

// Values copied out after one frame, so they outlive the process reset at the start of the next
// adapt() call.
struct Adapted {
    float match;
    float size;
    platform::SleepTimeout sleep;
};

// Builds the least that CameraMultiResolution works on, runs one frame and reports the outcome.
// The authored size goes in before the frame, so a value the tables leave alone can be told from
// one they set.
Adapted adapt(float key, bool main_screen, bool play_screen, bool with_canvas = true) {
    content::fresh_process();
    platform::Engine& e = platform::engine();
    NodeRef canvas = widgets::canvas("Canvas");
    NodeRef camera = e.create("Main Camera");
    camera->camera = platform::Camera{};
    camera->camera->ortho_size = kAuthoredSize;
    // The script is added before its fields and the screen are set, so the helper relies on it
    // reading them during the frame below, not while it is being added.
    CameraMultiResolution& adapt = e.create("Adapt")->add_script<CameraMultiResolution>();
    // An empty reference hides the canvas from the script only; the node still exists, so its
    // match can be read at the end.
    adapt.canvas1 = with_canvas ? canvas : NodeRef{};
    adapt.gmPlayCamera = camera;
    adapt.IsMainScreen = main_screen;
    adapt.IsGamePlayScreen = play_screen;
    // A screen whose key is the one asked for: width / 1000 in hundredths.
    e.view().screen().width = static_cast<int>(std::lround(key * 1000));
    e.view().screen().height = 1000;
    // Guards the helper itself: with another key the caller would compare against the wrong row.
    EXPECT_EQ(CurrentScreenRatioKey(), key);
    // With one flag set, this is the opposite of what the table tests expect, so a script that
    // never touched the setting would fail them.
    e.view().screen().sleep = main_screen ? platform::SleepTimeout::NeverSleep : platform::SleepTimeout::SystemSetting;
    platform::Headless(1.0 / 60).step();
    return {canvas->canvas->match, camera->camera->ortho_size, e.view().screen().sleep};
}

TEST(CameraMultiResolutionTables, MainMenuTable) {
    for (const TableRow& row : kRows) {
        // The size must stay 5 even for 0.45, 0.47, 0.49 and 0.50, where the play table changes
        // it.
        Adapted a = adapt(row.key, true, false);
        EXPECT_EQ(a.match, row.menu_match) << "key " << row.key;
        EXPECT_EQ(a.size, kAuthoredSize) << "key " << row.key;
        EXPECT_EQ(a.sleep, platform::SleepTimeout::SystemSetting);
    }
}

TEST(CameraMultiResolutionTables, PlaySceneTable) {
    for (const TableRow& row : kRows) {
        Adapted a = adapt(row.key, false, true);
        EXPECT_EQ(a.match, row.play_match) << "key " << row.key;
        EXPECT_EQ(a.size, row.play_size) << "key " << row.key;
        EXPECT_EQ(a.sleep, platform::SleepTimeout::NeverSleep);
    }
}

TEST(CameraMultiResolutionTables, BothFlagsApplyThePlayTableLast) {
    // This row shows the order, as the reverse one would end at 0. The 0.62 row would give 1
    // either way, because the menu table leaves it alone.
    EXPECT_EQ(adapt(0.46f, true, true).match, 1.0f);  // menu 0, then play 1
    EXPECT_EQ(adapt(0.62f, true, true).match, 1.0f);  // only the play table lists 0.62
    EXPECT_EQ(adapt(0.47f, true, true).size, 7.6f);
    EXPECT_EQ(adapt(0.56f, true, true).sleep, platform::SleepTimeout::NeverSleep);
}

TEST(CameraMultiResolutionTables, WithoutACanvasTheCameraIsStillSet) {
    // With a canvas, key 0.45 gives match 0 and size 8. Match staying at 0.5 beside size 8 shows
    // that the empty reference skips the canvas part alone.
    Adapted a = adapt(0.45f, false, true, false);
    EXPECT_EQ(a.match, kAuthoredMatch);
    EXPECT_EQ(a.size, 8.0f);
}

TEST_F(ShellTest, TheScenesAdaptTheirCanvasAndCamera) {
    e().view().screen() = {1080, 2340};  // key 0.46: width on the menu, height in play
    e().scenes().load_now(content::kMainMenuScene);
    run.step();
    EXPECT_EQ(find("Canvas")->canvas->match, 0.0f);

    // Makes a new engine, so it has to come before the screen is set; a size written earlier would
    // be lost with the old one.
    UseStandInPlayScene();
    e().view().screen() = {1080, 2400};  // key 0.45: width, size 8
    e().scenes().load_now(content::kPlayScene);
    run.step();
    EXPECT_EQ(find("Canvas")->canvas->match, 0.0f);
    EXPECT_EQ(find("Main Camera")->camera->ortho_size, 8.0f);
    EXPECT_EQ(e().view().screen().sleep, platform::SleepTimeout::NeverSleep);
}

// ---------------------------------------------------------------- UtilityAds_Cp

struct PointerTests : ShellTest {
    NodeRef target, under;
    // The base set-up resets the process, so it must run before any node is created here.
    void SetUp() override {
        ShellTest::SetUp();
        NodeRef camera = e().create("Main Camera");
        camera->camera = platform::Camera{};  // size 5: the screen's centre is world (0, 0)
        under = e().create("Under");
        under->add_collider();
        target = e().create("Target");  // created later: first at the same depth
        target->add_collider();
        target->set_local_position({0.2f, 0, 0});
    }
    // One frame with these touches; the input stays readable after it.
    void touches(std::vector<platform::Touch> list, platform::Vec2 pointer = {540, 960}) {
        // The pointer rests on the centre by default, over the target. The case without touches
        // still expects false, which shows that the click queries do not fall back on the mouse.
        platform::InputState in;
        in.pointer = pointer;
        in.touches = std::move(list);
        e().frame(1.0 / 60, in);
    }
    static platform::Touch at(platform::Vec2 p, platform::TouchPhase phase) { return {0, p, phase}; }
};

TEST_F(PointerTests, ClickedAndClickedUpNeedOneTouchInItsPhaseOverTheFirstHitArea) {
    using P = platform::TouchPhase;
    // Pixels, with y growing downwards. Ten world units span 1920 pixels, so (100, 100) is about
    // (-2.29, 4.48) in the world, clear of both hit areas.
    const platform::Vec2 centre{540, 960}, away{100, 100};
    const struct {
        std::vector<platform::Touch> list;
        bool down, up;
    } cases[] = {
        {{at(centre, P::Began)}, true, false},
        {{at(centre, P::Ended)}, false, true},
        {{at(centre, P::Moved)}, false, false},
        {{at(centre, P::Began), at(centre, P::Began)}, false, false},  // two touches
        {{at(away, P::Began)}, false, false},
        {{}, false, false},
    };
    for (const auto& c : cases) {
        touches(c.list);
        EXPECT_EQ(UtilityAds_Cp::isClicked_2D(target), c.down);
        // Has to be read straight after isClicked_2D, since status is shared by the queries and a
        // later call could overwrite it.
        EXPECT_EQ(UtilityAds_Cp::status, c.down);
        EXPECT_EQ(UtilityAds_Cp::isClickedUp_2D(target), c.up);
        EXPECT_EQ(UtilityAds_Cp::isClicked_2D(under), false);  // not the first hit area
    }
    touches({at(centre, P::Began)});
    UtilityAds_Cp::isClicked_2D(target);
    EXPECT_NEAR(UtilityAds_Cp::positionVector2.x, 0.0f, 1e-4);
    EXPECT_NEAR(UtilityAds_Cp::positionVector2.y, 0.0f, 1e-4);
}

TEST_F(PointerTests, CollidedFastUsesTheMouseAndKeepsTheStatus) {
    touches({}, {540, 960});
    // Set by hand so that a false answer which cleared it would show in the last check.
    UtilityAds_Cp::status = true;
    EXPECT_TRUE(UtilityAds_Cp::isCollided_Fast(target));
    EXPECT_FALSE(UtilityAds_Cp::isCollided_Fast(under));
    touches({}, {100, 100});
    EXPECT_FALSE(UtilityAds_Cp::isCollided_Fast(target));
    EXPECT_TRUE(UtilityAds_Cp::status);
}

TEST_F(PointerTests, FoundUnderAPointSearchesEveryHitArea) {
    // The point is already in world units, so no touch is needed. It lies in both hit areas and
    // the target comes first, so a search that stopped at the first hit would answer false.
    EXPECT_TRUE(UtilityAds_Cp::is2dColliderFound_underWorldPositionVector2D({0.1f, 0}, under));
    EXPECT_TRUE(UtilityAds_Cp::status);
    EXPECT_FALSE(UtilityAds_Cp::is2dColliderFound_underWorldPositionVector2D({2, 2}, under));
    EXPECT_FALSE(UtilityAds_Cp::status);
}

TEST_F(PointerTests, PositionsAndPhases) {
    using P = platform::TouchPhase;
    touches({at({540, 0}, P::Stationary)});  // top middle: world (0, 5)
    EXPECT_TRUE(UtilityAds_Cp::isTouched());
    platform::Vec2 p = UtilityAds_Cp::getPositionVector2();
    EXPECT_NEAR(p.y, 5.0f, 1e-4);
    EXPECT_EQ(UtilityAds_Cp::getTouched_Phase2D(0), P::Stationary);

    touches({});
    EXPECT_FALSE(UtilityAds_Cp::isTouched());
    EXPECT_NEAR(UtilityAds_Cp::getPositionVector2().y, 5.0f, 1e-4);  // the last one seen
    // Capture starts after the earlier queries, so the count of two covers just the out-of-range
    // index and the position asked for without a touch.
    e().log().set_capture(true);
    EXPECT_EQ(UtilityAds_Cp::getTouched_Phase2D(3), P::Stationary);  // outside: the last phase
    EXPECT_NEAR(UtilityAds_Cp::getWorldPositionVector2().y, 5.0f, 1e-4);
    EXPECT_EQ(e().log().take_captured().size(), 2u);  // both said why

    // With two touches the position comes from the first, at the bottom edge (world y -5), while
    // the phase is taken by index.
    touches({at({540, 1920}, P::Moved), at({0, 0}, P::Began)});
    EXPECT_NEAR(UtilityAds_Cp::getWorldPositionVector2().y, -5.0f, 1e-4);
    EXPECT_EQ(UtilityAds_Cp::getTouched_Phase2D(1), P::Began);
}

TEST_F(PointerTests, OrientationSetterKeepsThePortraitAspect) {
    NodeRef camera = e().find("Main Camera");
    UtilityAds_Cp::MobileSettingsNEW("landscape");
    EXPECT_EQ(e().view().screen().orientation, platform::Orientation::LandscapeLeft);
    EXPECT_EQ(camera->camera->aspect, 0.5625f);
    // Emptied so that a write by the unknown word would show; the orientation must stay as the
    // previous call left it.
    camera->camera->aspect.reset();
    UtilityAds_Cp::MobileSettingsNEW("sideways");
    EXPECT_EQ(e().view().screen().orientation, platform::Orientation::LandscapeLeft);
    EXPECT_FALSE(camera->camera->aspect.has_value());
    UtilityAds_Cp::MobileSettingsNEW(UtilityAds_Cp::potrait);
    EXPECT_EQ(e().view().screen().orientation, platform::Orientation::Portrait);
    EXPECT_EQ(camera->camera->aspect, 0.5625f);
}

}  // namespace
