// The play scene's tools and rewards: the tool bar (home, store, undo, magic stick: kTools, one
// row a tool) with the charge badges, the magic stick itself, the hint pop-ups, the great-job dialog, the redeem
// store and the animated counters. Canvas units (content/play_layout.h), y grows downwards.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "content/play_layout.h"
#include "content/scene_widgets.h"
#include "content/scenes.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace content {

using namespace widgets;

namespace {

using G = GameManager;  // its node names: G::NodeName(&G::field)
using namespace play_layout;

// Shows an animated counter for the length of its animation, rising a little, then hides it.
class AnimatedCounter : public platform::ScriptOf<AnimatedCounter> {
public:
    float rise = 70;  // canvas units over the animation
    void on_enable() override {
        if (platform::Node* n = self().get(); n && n->rect) {
            if (!has_base_) {
                base_ = n->rect->position;
                has_base_ = true;
            }
            n->rect->position = base_;
        }
    }
    void on_update() override {
        platform::Node* n = self().get();
        if (!n || !n->rect || !n->animator || n->animator->length <= 0) return;
        float t = std::min(1.0f, n->animator->time / n->animator->length);
        n->rect->position = {base_.x, base_.y - rise * t};
    }
    void HideCounter() { platform::set_active(self(), false); }
    const platform::MethodTable& methods() const override {
        static const platform::MethodTable table{{"HideCounter", platform::method<&AnimatedCounter::HideCounter>()}};
        return table;
    }

private:
    // Meaningful only once has_base_ is true.
    Vec2 base_;
    bool has_base_ = false;
};

// The stick swings while its strike animation runs (its animator is on).
class MagicStickSwing : public platform::ScriptOf<MagicStickSwing> {
public:
    void on_update() override {
        platform::Node* n = self().get();
        if (!n || !n->animator) return;
        // The angle stays within 35 degrees either way. At 14 radians per second a full swing
        // takes about 0.45 seconds, so the half-second strike set up below covers slightly more
        // than one. With the animator off the stick returns upright.
        n->rotation_deg = n->animator->enabled ? 35.0f * std::sin(n->animator->time * 14.0f) : 0.0f;
    }
};

// An animated counter: a gold number that rises over its animation, then hides.
NodeRef counter(NodeRef parent, const std::string& name, Place place) {
    NodeRef n = label(parent, name, "0", place, 84, kGold);
    n->animator = platform::Animator{};
    n->animator->length = 1.0f;
    // The end event is what hides the counter again; on_update only moves it.
    n->animator->end_event = "HideCounter";
    n->add_script<AnimatedCounter>();
    // The label was already placed when the script was added, so whichever enable comes first
    // records the intended position as the base.
    n->set_active(false);
    return n;
}

// A hidden hint strip with its message, over the score bar.
NodeRef toast(NodeRef parent, const std::string& name, const std::string& message) {
    // The picture keeps its default of letting the pointer through, so a visible hint does not
    // block what lies under it.
    NodeRef n = picture(parent, name, "ui/toast", from_top(0, kScoreBarHeight / 2 - 6, 1000, 200));
    label(n, name + "Text", message, centred(0, -6, 900, 110), 56, kWhite);
    n->set_active(false);
    return n;
}

// Press-and-hold: the press starts a stepper on the board controller, the release stops it.
NodeRef hold_button(NodeRef parent, const std::string& name, const std::string& icon, float x, float y, Binding on_down,
                    Binding on_up) {
    NodeRef n = icon_button(parent, name, icon, from_top(x, y, 150, 150), centred(0, 0, 86, 86), {});
    n->button->on_down = std::move(on_down);
    n->button->on_up = std::move(on_up);
    return n;
}

// The world point under a canvas point given from the canvas's centre.
platform::Vec3 canvas_to_world(NodeRef camera, Vec2 from_centre) {
    platform::Node* cam = camera.get();
    // Without a camera the world origin stands in for the canvas centre.
    const Vec2 c = cam ? cam->world_position().xy() : Vec2{};
    // Both axes are scaled by kCanvasPerWorld, but y is subtracted because the canvas counts
    // downwards and the world upwards: a point below the canvas centre lands below the camera.
    return {c.x + from_centre.x / kCanvasPerWorld, c.y - from_centre.y / kCanvasPerWorld, 0};
}

// A tool's row in the redeem store: its label, the charges owned, the minus and plus steppers
// of the selection (press and hold), and the buy button with the selection's price.
struct StoreRow {
    const char* name;  // the prefix of its nodes' names: "Redeem" + name + "Icon" ...
    const char* label;
    float y;  // from the panel's top
    NodeRef G::*owned;
    NodeRef G::*selection;
    NodeRef G::*price;
    const char* start_price;
    const char* plus;
    const char* minus;
    const char* down_plus;
    const char* down_minus;
    const char* up;
    const char* buy;
    const char* buy_method;
};

// One button of the tool bar: its name and picture, and the board controller's method its click
// calls. A tool that costs charges shows them on a badge, has a counter that rises above it
// when charges are bought, and a row in the redeem store.
struct Tool {
    const char* button;
    const char* picture;  // also its icon in the redeem store
    float x;              // from the bar's centre
    const char* method;
    NodeRef G::*binds = nullptr;    // the board controller's field for the button
    bool armed_glow = false;        // a glow around the button shows that the tool is armed
    NodeRef G::*charges = nullptr;  // the badge's count
    NodeRef G::*bought = nullptr;   // the counter above the button
    const StoreRow* store = nullptr;
};

constexpr float kButton = 172, kInner = (kHolderGap + kButton) / 2;

constexpr StoreRow kUndoStoreRow{.name = "Undo",
                                 .label = "Undo",
                                 .y = 940,
                                 .owned = &G::RedeemUndoPrice,
                                 .selection = &G::RedeemStoreUndoSetShowText,
                                 .price = &G::RedeemStoreUndoCurrencyText,
                                 .start_price = "100",
                                 .plus = "UndoPlusButton",
                                 .minus = "UndoMinusButton",
                                 .down_plus = "IncreaseUndoValueOnpointerDown",
                                 .down_minus = "DecreaseUndoValueOnPointerDown",
                                 .up = "StopUndoPointerDownSerice",
                                 .buy = "BuyUndoButton",
                                 .buy_method = "BuyUndoValue"};
constexpr StoreRow kMagicStoreRow{.name = "Magic",
                                  .label = "Magic stick",
                                  .y = 680,
                                  .owned = &G::RedeemMagicPrice,
                                  .selection = &G::RedeemStoreMagicSetShowText,
                                  .price = &G::RedeemStoreMgicCurrencyText,
                                  .start_price = "50",
                                  .plus = "MagicPlusButton",
                                  .minus = "MagicMinusButton",
                                  .down_plus = "IncreaseMagicValueOnpointerDown",
                                  .down_minus = "DecreaseMagicValueOnPointerDown",
                                  .up = "StopPointerDownSerice",
                                  .buy = "BuyMagicButton",
                                  .buy_method = "BuyMagicValue"};

// The tool bar, left to right.
constexpr Tool kTools[] = {
    {.button = "HomeButton", .picture = "ui/icon/home", .x = -417, .method = "GotoHomeBtn"},
    {.button = "StoreButton", .picture = "ui/icon/store", .x = -kInner, .method = "OpenRedeemStoreFun"},
    {.button = "UndoButton",
     .picture = "ui/icon/undo",
     .x = kInner,
     .method = "UnodButtonFun",
     .charges = &G::UndoUsevalueText,
     .bought = &G::UndoAnimTextObj,
     .store = &kUndoStoreRow},
    {.button = "MagicStickBtn",
     .picture = "ui/icon/magic",
     .x = 417,
     .method = "ApplyMagicTools",
     .binds = &G::MagicStickBtn,
     .armed_glow = true,
     .charges = &G::MagicStickUseValueText,
     .bought = &G::MagicAnimTextObj,
     .store = &kMagicStoreRow},
};

// The tool whose button the board controller holds in this field.
constexpr const Tool& tool_bound_to(NodeRef G::*field) {
    for (const Tool& t : kTools)
        if (t.binds == field) return t;
    return kTools[0];
}

}  // namespace

void build_play_scene_tools(const PlaySceneParts& parts) {
    platform::Engine& e = platform::engine();
    GameManager* gm = parts.game_manager ? parts.game_manager->get_script<GameManager>() : nullptr;
    if (!gm || !parts.canvas) {
        e.log().warn("play scene tools: no board controller or canvas to build on");
        return;
    }
    const NodeRef board = parts.game_manager;
    const NodeRef ui = parts.canvas;

    // ---- tool bar, at the holder's height (it sits between them), above the advertising
    // banner along the bottom ----
    // A little above the holder's height: the buttons' tap areas keep clear of the banner.
    NodeRef bar = group(ui, "ToolBar", centred(0, kToolBarY - 8, kDesignScreen.x, 200));
    std::vector<NodeRef> buttons;
    for (const Tool& t : kTools)
        buttons.push_back(icon_button(bar, t.button, t.picture, centred(t.x, 0, kButton, kButton),
                                      centred(0, -4, 100, 100), call(board, t.method)));
    for (size_t i = 0; i < std::size(kTools); ++i) {
        const Tool& t = kTools[i];
        if (t.armed_glow) {
            // The button's shine flag (the armed indicator) sits on a hidden sprite part; the
            // glow around the button shows it.
            buttons[i]->sprite = platform::Sprite{};
            buttons[i]->sprite->visible = false;
            picture(buttons[i], std::string(t.button) + "Shine", "fx/ring", centred(0, 0, 230, 230))->set_active(false);
        }
        if (t.binds) gm->*t.binds = buttons[i];
    }
    for (size_t i = 0; i < std::size(kTools); ++i) {
        const Tool& t = kTools[i];
        if (!t.charges) continue;
        NodeRef badge = picture(buttons[i], std::string(t.button) + "Badge", "ui/badge", centred(54, -62, 84, 64));
        gm->*t.charges = label(badge, G::NodeName(t.charges), "0", centred(0, 0, 80, 56), kLeastFont, kWhite);
    }
    // Above their buttons.
    for (const Tool& t : kTools)
        if (t.bought) gm->*t.bought = counter(ui, G::NodeName(t.bought), centred(t.x, kToolBarY - 170, 260, 110));
    gm->CashValueAnimObj = counter(ui, G::NodeName(&G::CashValueAnimObj), from_top(0, 330, 260, 110));

    // ---- hints ----
    gm->MessagePopUp = toast(ui, G::NodeName(&G::MessagePopUp), "Tap a toon to remove it");
    gm->noUndopopUp = toast(ui, G::NodeName(&G::noUndopopUp), "Nothing to undo");
    gm->NoVideoAvailbePopUp = toast(ui, G::NodeName(&G::NoVideoAvailbePopUp), "No video available");
    // A flush that failed: the player is told that progress is not kept, and why.
    NodeRef save_problem = toast(ui, G::kSaveProblemNode, "Progress cannot be saved");
    label(save_problem, G::kSaveProblemWhyNode, "", centred(0, 62, 980, 60), 28, kWhite);

    // ---- the magic stick, resting by its button ----
    NodeRef stick =
        sprite({}, G::NodeName(&G::MagicStick), "tool/magic_stick",
               canvas_to_world(parts.camera, {tool_bound_to(&G::MagicStickBtn).x, kToolBarY}), {1.3f, 1.3f}, 30);
    stick->animator = platform::Animator{};
    stick->animator->enabled = false;
    stick->animator->length = 0.5f;
    stick->add_script<MagicStickSwing>();
    stick->set_active(false);
    gm->MagicStick = stick;

    // ---- great-job dialog ----
    Dialog great = dialog(ui, G::NodeName(&G::GreatJobTargetShowDB), {900, 1150});
    panel_title(great.panel, "GreatJob", "Great Job!", 84);
    NodeRef toon_picture = picture(great.panel, "GreatJobImageShowObj", "toon/8", from_top(0, 380, 380, 380));
    label(great.panel, "GreatJobWonLabel", "You won", from_top(-130, 640, 300, 90), 56, kPlayInk);
    picture(great.panel, "GreatJobCashIcon", "ui/icon/cash", from_top(60, 640, 90, 90));
    NodeRef won = label(great.panel, G::NodeName(&G::greatjobDBDollorWinText), "0", from_top(200, 640, 200, 100), 70,
                        kPlayInk, -1);
    NodeRef goal = label(great.panel, G::NodeName(&G::greatjobNextgoaltext), "Next Goal 1024 Toon!",
                         from_top(0, 780, 800, 130), 58, kPlayInk);
    NodeRef claim = button(great.panel, "ClaimButton", "ui/button/green", "", from_top(0, 980, 440, 170),
                           call(board, "ClaimCashValue"));
    label(claim, "ClaimButtonText", "Claim", centred(0, -6, 380, 120), 72, kWhite);
    gm->GreatJobTargetShowDB = great.root;
    gm->GreatJobImageShowObj = toon_picture;
    gm->greatjobDBDollorWinText = won;
    gm->greatjobNextgoaltext = goal;
    gm->greatjobDBToonelist.clear();
    for (int id = 8; id <= 24; ++id) gm->greatjobDBToonelist.push_back("toon/" + std::to_string(std::min(id, 23)));

    // ---- redeem store ----
    Dialog store = dialog(ui, G::NodeName(&G::RedeemStoreDB), {980, 1420});
    const NodeRef panel = store.panel;
    panel_title(panel, "Redeem", "Redeem Store", 78);
    NodeRef close = button(panel, "RedeemCloseButton", "ui/round_button", "", {{1, 0}, {-70, 70}, {140, 140}},
                           call(board, "CloseRedeemStoreFun"));
    picture(close, "RedeemCloseIcon", "ui/icon/close", centred(0, 0, 80, 80));

    // trophies to cash
    picture(panel, "RedeemTrophyIcon", "ui/icon/trophy", from_top(-360, 250, 110, 110));
    gm->RedeemTrophiesCountText =
        label(panel, G::NodeName(&G::RedeemTrophiesCountText), "x0", from_top(-190, 250, 230, 100), 64, kPlayInk, -1);
    label(panel, "RedeemArrow", "=", from_top(-10, 250, 110, 100), 70, kPlayInk);
    picture(panel, "RedeemConvertedCashIcon", "ui/icon/cash", from_top(90, 250, 96, 96));
    gm->RedeemCashConvertedText =
        label(panel, G::NodeName(&G::RedeemCashConvertedText), "0", from_top(260, 250, 230, 100), 64, kPlayInk, -1);
    NodeRef redeem = button(panel, "RedeemButton", "ui/button/green", "", from_top(0, 410, 440, 160),
                            call(board, "RedeemBcurrentBestScore"));
    label(redeem, "RedeemButtonText", "Redeem", centred(0, -6, 380, 110), 66, kWhite);

    // cash balance
    label(panel, "RedeemCashLabel", "Your cash", from_top(-170, 560, 260, 90), 52, kPlayInk);
    picture(panel, "RedeemCashIcon", "ui/icon/cash", from_top(30, 560, 90, 90));
    gm->RedeemStoreCashTextValue =
        label(panel, G::NodeName(&G::RedeemStoreCashTextValue), "0", from_top(200, 560, 240, 100), 64, kPlayInk, -1);

    // one row per tool that costs charges, top to bottom: label with the charges owned, minus,
    // selection, plus, buy with the price
    std::vector<std::pair<const StoreRow*, const char*>> rows;  // with the tool's picture
    for (const Tool& t : kTools)
        if (t.store) rows.emplace_back(t.store, t.picture);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first->y < b.first->y; });
    for (const auto& [r, icon] : rows) {
        const std::string tool = r->name;
        picture(panel, "Redeem" + tool + "Icon", icon, from_top(-400, r->y, 90, 90));
        label(panel, "Redeem" + tool + "Label", r->label, from_top(-190, r->y, 300, 80), 50, kPlayInk, -1);
        label(panel, "Redeem" + tool + "OwnedLabel", "Owned:", from_top(200, r->y, 240, 80), 46, kPlayInk, 1);
        gm->*r->owned = label(panel, G::NodeName(r->owned), "0", from_top(390, r->y, 130, 80), 50, kPlayInk, -1);
        const float y = r->y + 135;
        hold_button(panel, r->minus, "ui/icon/minus", -380, y, call(board, r->down_minus), call(board, r->up));
        gm->*r->selection = label(panel, G::NodeName(r->selection), "1", from_top(-240, y, 120, 110), 70, kPlayInk);
        hold_button(panel, r->plus, "ui/icon/plus", -100, y, call(board, r->down_plus), call(board, r->up));
        NodeRef buy =
            button(panel, r->buy, "ui/button/orange", "", from_top(230, y, 400, 150), call(board, r->buy_method));
        label(buy, tool + "BuyLabel", "Buy", centred(-100, -6, 160, 100), 56, kWhite);
        picture(buy, tool + "BuyCashIcon", "ui/icon/cash", centred(10, -6, 70, 70));
        gm->*r->price = label(buy, G::NodeName(r->price), r->start_price, centred(110, -6, 150, 100), 56, kWhite, -1);
    }
    NodeRef video = button(panel, "WatchVideoButton", "ui/button/blue", "", from_top(0, 1270, 560, 160),
                           call(board, "WatcheVedioAdsFun"));
    picture(video, "WatchVideoIcon", "ui/icon/video", centred(-190, -6, 90, 90));
    label(video, "WatchVideoText", "Watch a video", centred(50, -6, 380, 110), 54, kWhite);
    gm->RedeemStoreDB = store.root;
}

}  // namespace content
