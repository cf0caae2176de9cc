// The tools' part of the play scene: every button is there, bound to an operation the board
// controller publishes, big enough for a thumb, and clear of the holder, the banner and
// each other; the board keeps clear of the score bar, the hints and the holder.
#include "platform/ui_layout.h"
#include "platform/view.h"
#include "play_fixture.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

// Measures the play scene's buttons, hints, columns and holder as rectangles and checks them for
// overlap, containment and size. UI nodes get their rectangle from the layout and world sprites
// get theirs through the camera, so both kinds can be compared in the same screen coordinates. Two
// tests restart the scene for each listed screen shape, since a new shape has to be in place
// before the scene starts. The others run once on the fixture's own screen and look at bindings,
// the open store and caption widths.
struct ScreenBox {
    float x = 0, y = 0, w = 0, h = 0;
    // The comparisons are strict, so boxes that only share an edge do not overlap: spans 0 to 10
    // and 10 to 20 pass.
    bool overlaps(const ScreenBox& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool inside(const ScreenBox& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
};

struct ToolsLayout : PlayFixture {
    ScreenBox box(const std::string& name) {
        // A missing rectangle has to fail here, because the zero box returned for it lies inside
        // the screen and would satisfy the later checks.
        const std::optional<platform::UiRect> r = engine().ui().rect_of(engine().find_any(name));
        EXPECT_TRUE(r) << name;
        return r ? ScreenBox{r->x, r->y, r->w, r->h} : ScreenBox{};
    }
    // Where a world sprite shows on the screen.
    ScreenBox sprite_box(const platform::Node& n) {
        const platform::Vec2 c = engine().view().world_to_screen(n.world_position());
        // Pixels per world unit: ortho_size is half the visible height, so a 2400-pixel screen
        // with an ortho_size of 10 gives 120.
        const float ppu = static_cast<float>(engine().view().screen().height) /
                          (2 * engine().view().main_camera()->camera->ortho_size);
        // The node's position is the sprite's centre, so half the size is taken off to reach the
        // corner that ScreenBox stores.
        return {c.x - n.sprite->size.x * ppu / 2, c.y - n.sprite->size.y * ppu / 2, n.sprite->size.x * ppu,
                n.sprite->size.y * ppu};
    }
    void start_on(platform::Screen screen) {
        content::fresh_process();
        // Set before the start, so that the scene is laid out for this shape.
        engine().view().screen() = screen;
        start_and_settle();
    }
};

// The tallest and the widest phones, the narrowest and the shortest views of the board
// (ratios 0.465 and 0.505), the most common phone and the desktop window's shape.
const std::vector<platform::Screen> kScreens{{1080, 2700}, {1080, 2320}, {1080, 2139},
                                             {1080, 2400}, {1080, 1920}, {1536, 2048}};

const std::vector<std::string> kToolBar{"HomeButton", "StoreButton", "UndoButton", "MagicStickBtn"};
const std::vector<std::string> kStoreButtons{"RedeemButton",   "MagicPlusButton",  "MagicMinusButton",
                                             "UndoPlusButton", "UndoMinusButton",  "BuyMagicButton",
                                             "BuyUndoButton",  "WatchVideoButton", "RedeemCloseButton"};

}  // namespace

TEST_F(ToolsLayout, EveryButtonIsBoundToAPublishedOperationAndAtLeast140UnitsTall) {
    start();
    std::vector<std::string> all = kToolBar;
    all.insert(all.end(), kStoreButtons.begin(), kStoreButtons.end());
    all.push_back("ClaimButton");
    const platform::MethodTable& published = gm().methods();
    for (const std::string& name : all) {
        SCOPED_TRACE(name);
        platform::Node* b = engine().find_any(name).get();
        // Ends the whole test at the first missing button, since the lines below dereference these
        // pointers.
        ASSERT_TRUE(b && b->button && b->rect);
        EXPECT_GE(b->rect->size.y, 140);
        for (const platform::Binding* binding : {&b->button->on_click, &b->button->on_down, &b->button->on_up}) {
            // An unused event has an empty binding, which is allowed here; the last check of the
            // loop rejects a button without a usable set.
            if (!*binding) continue;
            EXPECT_EQ(binding->target, gm().self());
            EXPECT_TRUE(published.count(binding->method)) << binding->method;
        }
        // A press-and-hold button needs both down and up; one of them without a click binding
        // fails.
        EXPECT_TRUE(b->button->on_click || (b->button->on_down && b->button->on_up));
    }
}

TEST_F(ToolsLayout, TheToolBarStaysClearOfTheHolderTheBannerAndItself) {
    for (platform::Screen screen : kScreens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        start_on(screen);
        // The area left to the buttons is the screen less the banner's height.
        const ScreenBox whole{0, 0, static_cast<float>(screen.width),
                              static_cast<float>(screen.height) - render::banner_height(screen.width, screen.height)};
        const ScreenBox holder_box = sprite_box(*gm().TempToonTileHolder);
        for (size_t i = 0; i < kToolBar.size(); ++i) {
            const ScreenBox b = box(kToolBar[i]);
            EXPECT_TRUE(b.inside(whole)) << kToolBar[i];
            EXPECT_FALSE(b.overlaps(holder_box)) << kToolBar[i];
            // Starting at i + 1 compares each pair once and never a button with itself: six pairs
            // for four buttons.
            for (size_t k = i + 1; k < kToolBar.size(); ++k) EXPECT_FALSE(b.overlaps(box(kToolBar[k]))) << kToolBar[i];
        }
    }
}

TEST_F(ToolsLayout, TheColumnsKeepClearOfTheScoreBarTheHintsAndTheHolder) {
    for (platform::Screen screen : kScreens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        start_on(screen);
        std::vector<std::pair<std::string, ScreenBox>> around{{"holder", sprite_box(*gm().TempToonTileHolder)}};
        for (const char* name : {"TopBar", "MessagePopUp", "noUndopopUp", "NoVideoAvailbePopUp"})
            around.emplace_back(name, box(name));
        // Each column is checked against all five boxes, the holder and the four UI nodes.
        for (NodeRef column : gm().GridAll_Colunmlist)
            for (const auto& [name, b] : around) EXPECT_FALSE(b.overlaps(sprite_box(*column))) << name;
    }
}

TEST_F(ToolsLayout, TheStoreButtonsLieInsideItsPanelWithoutOverlapping) {
    start_and_settle();
    click("StoreButton");
    const ScreenBox panel = box("RedeemStoreDBPanel");
    for (size_t i = 0; i < kStoreButtons.size(); ++i) {
        const ScreenBox b = box(kStoreButtons[i]);
        // The close button may reach past the panel's edge, but it still takes part in the overlap
        // check below.
        if (kStoreButtons[i] != "RedeemCloseButton") {
            EXPECT_TRUE(b.inside(panel)) << kStoreButtons[i];
        }
        for (size_t k = i + 1; k < kStoreButtons.size(); ++k)
            EXPECT_FALSE(b.overlaps(box(kStoreButtons[k]))) << kStoreButtons[i] << " " << kStoreButtons[k];
    }
}

TEST_F(ToolsLayout, EveryButtonsCaptionLeavesRoomAtItsEnds) {
    start_and_settle();
    int captions = 0;
    engine().tree().each_node([&](const platform::Node& n) {
        // Only captions held by the button's own node are measured; text on a child node is passed
        // over.
        if (!n.button || !n.text || !n.rect || n.text->value.empty()) return;
        ++captions;
        // At most 85% of the width may be filled: a button 200 wide takes a caption of up to 170.
        EXPECT_LE(render::text_width(n.text->value, n.text->font_size), n.rect->size.x * 0.85f) << n.name;
    });
    // Without this minimum the test would pass even if the walk matched no caption at all.
    EXPECT_GE(captions, 4);  // the back-key dialog's and the game-over panel's
}
