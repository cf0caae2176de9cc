// The play scene's tools and rewards: the tool bar (home, store, undo, magic stick) with the
// charge badges, the magic stick itself, the hint pop-ups, the great-job dialog, the redeem
// store and the animated counters. Canvas units: 1080 x 1920, y grows downwards.
#include <cmath>
#include <string>

#include "board/game_manager.h"
#include "content/scenes.h"

using platform::Binding;
using platform::Color;
using platform::NodeRef;
using platform::Vec2;

namespace content {

namespace {

// Shows an animated counter for the length of its animation, rising a little, then hides it.
class AnimatedCounter : public platform::ScriptOf<AnimatedCounter> {
public:
    float rise = 70;  // canvas units over the animation
    void on_enable() override {
        if (platform::Node* n = self().get(); n && n->rect) {
            if (!has_base_) { base_ = n->rect->position; has_base_ = true; }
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
    Vec2 base_;
    bool has_base_ = false;
};

// The stick swings while its strike animation runs (its animator is on).
class MagicStickSwing : public platform::ScriptOf<MagicStickSwing> {
public:
    void on_update() override {
        platform::Node* n = self().get();
        if (!n || !n->animator) return;
        n->rotation_deg = n->animator->enabled ? 35.0f * std::sin(n->animator->time * 14.0f) : 0.0f;
    }
};

constexpr Color kInk{74, 42, 140, 255};     // dark text on the cream panels
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kGold{255, 214, 90, 255};

struct Ui {
    NodeRef game_manager;

    NodeRef node(const std::string& name, NodeRef parent, Vec2 anchor, Vec2 pos, Vec2 size) const {
        NodeRef n = platform::engine().create(name, parent);
        n->rect = platform::RectTransform{anchor, pos, size, false};
        return n;
    }
    NodeRef stretch(const std::string& name, NodeRef parent) const {
        NodeRef n = platform::engine().create(name, parent);
        n->rect = platform::RectTransform{};
        n->rect->stretch = true;
        return n;
    }
    // A picture that lets the pointer through (icons, badges, hints).
    NodeRef picture(const std::string& name, NodeRef parent, Vec2 anchor, Vec2 pos, Vec2 size,
                    const std::string& key) const {
        NodeRef n = node(name, parent, anchor, pos, size);
        n->image = platform::Image{};
        n->image->picture = key;
        n->image->blocks_pointer = false;
        return n;
    }
    NodeRef text(const std::string& name, NodeRef parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& value,
                 float font, Color color = kWhite, int align = 0) const {
        NodeRef n = node(name, parent, anchor, pos, size);
        n->text = platform::Text{};
        n->text->value = value;
        n->text->font_size = font;
        n->text->color = color;
        n->text->align = align;
        return n;
    }
    NodeRef button(const std::string& name, NodeRef parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& key,
                   const std::string& on_click) const {
        NodeRef n = node(name, parent, anchor, pos, size);
        n->image = platform::Image{};
        n->image->picture = key;
        n->button = platform::Button{};
        if (!on_click.empty()) n->button->on_click = Binding{game_manager, on_click, {}};
        return n;
    }
    // Press-and-hold: the press starts a stepper, the release stops it.
    NodeRef hold_button(const std::string& name, NodeRef parent, Vec2 pos, const std::string& icon,
                        const std::string& on_down, const std::string& on_up) const {
        NodeRef n = button(name, parent, {0.5f, 0}, pos, {150, 150}, "ui/round_button", "");
        n->button->on_down = Binding{game_manager, on_down, {}};
        n->button->on_up = Binding{game_manager, on_up, {}};
        picture(name + "Icon", n, {0.5f, 0.5f}, {0, 0}, {86, 86}, icon);
        return n;
    }
    // A dialog: inactive, a dim over the whole screen that keeps the pointer off the board,
    // and a panel in the middle.
    NodeRef dialog(const std::string& name, NodeRef parent, Vec2 panel_size, NodeRef& panel) const {
        NodeRef d = stretch(name, parent);
        NodeRef dim = stretch(name + "Dim", d);
        dim->image = platform::Image{};
        dim->image->picture = "ui/dim";
        panel = node(name + "Panel", d, {0.5f, 0.5f}, {0, 0}, panel_size);
        panel->image = platform::Image{};
        panel->image->picture = "ui/panel";
        d->set_active(false);
        return d;
    }
    NodeRef counter(const std::string& name, NodeRef parent, Vec2 anchor, Vec2 pos) const {
        NodeRef n = text(name, parent, anchor, pos, {260, 110}, "0", 84, kGold);
        n->animator = platform::Animator{};
        n->animator->length = 1.0f;
        n->animator->end_event = "HideCounter";
        n->add_script<AnimatedCounter>();
        n->set_active(false);
        return n;
    }
    NodeRef toast(const std::string& name, NodeRef parent, float y, const std::string& message) const {
        NodeRef n = picture(name, parent, {0.5f, 0}, {0, y}, {820, 130}, "ui/toast");
        text(name + "Text", n, {0.5f, 0.5f}, {0, 0}, {760, 110}, message, 52);
        n->set_active(false);
        return n;
    }
};

// Canvas point to world point through the play scene's camera, for the reference screen.
platform::Vec3 canvas_to_world(NodeRef camera, Vec2 canvas_point) {
    platform::Node* cam = camera.get();
    const float h = (cam && cam->camera ? cam->camera->ortho_size : 5.0f) * 2, w = h * 1080.0f / 1920.0f;
    const Vec2 c = cam ? cam->world_position().xy() : Vec2{};
    return {c.x + (canvas_point.x / 1080.0f - 0.5f) * w, c.y + (0.5f - canvas_point.y / 1920.0f) * h, 0};
}

}  // namespace

void build_play_scene_tools(const PlaySceneParts& parts) {
    platform::Engine& e = platform::engine();
    GameManager* gm = parts.game_manager ? parts.game_manager->get_script<GameManager>() : nullptr;
    if (!gm || !parts.canvas) {
        e.log().write("play scene tools: no board controller or canvas to build on");
        return;
    }
    const Ui ui{parts.game_manager};
    const NodeRef canvas = parts.canvas;

    // ---- tool bar, above the advertising banner along the bottom ----
    constexpr float kBarY = -290;  // centre of the buttons, from the bottom edge (the holder sits between them)
    NodeRef bar = ui.node("ToolBar", canvas, {0.5f, 1}, {0, kBarY}, {1080, 200});
    struct Tool {
        const char* name;
        float x;
        const char* icon;
        const char* method;
    };
    const Tool tools[] = {
        {"HomeButton", -415, "ui/icon/home", "GotoHomeBtn"},
        {"StoreButton", -230, "ui/icon/store", "OpenRedeemStoreFun"},
        {"UndoButton", 230, "ui/icon/undo", "UnodButtonFun"},
        {"MagicStickBtn", 415, "ui/icon/magic", "ApplyMagicTools"},
    };
    NodeRef buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = ui.button(tools[i].name, bar, {0.5f, 0.5f}, {tools[i].x, 0}, {172, 172}, "ui/round_button",
                               tools[i].method);
        ui.picture(std::string(tools[i].name) + "Icon", buttons[i], {0.5f, 0.5f}, {0, -4}, {100, 100}, tools[i].icon);
    }
    // The shine flag of the magic-stick button (its armed indicator) sits on a hidden sprite
    // part; the glow around the button shows it.
    buttons[3]->sprite = platform::Sprite{};
    buttons[3]->sprite->visible = false;
    ui.picture("MagicStickBtnShine", buttons[3], {0.5f, 0.5f}, {0, 0}, {230, 230}, "fx/ring")->set_active(false);
    gm->MagicStickBtn = buttons[3];
    for (int i : {2, 3}) {
        NodeRef badge = ui.picture(std::string(tools[i].name) + "Badge", buttons[i], {0.5f, 0.5f}, {54, -62},
                                   {84, 64}, "ui/badge");
        NodeRef count = ui.text(i == 2 ? "UndoUsevalueText" : "MagicStickUseValueText", badge, {0.5f, 0.5f}, {0, 0},
                                {80, 56}, "0", 42);
        (i == 2 ? gm->UndoUsevalueText : gm->MagicStickUseValueText) = count;
    }
    gm->UndoAnimTextObj = ui.counter("UndoAnimTextObj", canvas, {0.5f, 1}, {230, kBarY - 170});
    gm->MagicAnimTextObj = ui.counter("MagicAnimTextObj", canvas, {0.5f, 1}, {415, kBarY - 170});
    gm->CashValueAnimObj = ui.counter("CashValueAnimObj", canvas, {0.5f, 0}, {0, 330});

    // ---- hints ----
    gm->MessagePopUp = ui.toast("MessagePopUp", canvas, 225, "Tap a toon to remove it");
    gm->noUndopopUp = ui.toast("noUndopopUp", canvas, 225, "Nothing to undo");
    gm->NoVideoAvailbePopUp = ui.toast("NoVideoAvailbePopUp", canvas, 225, "No video available");

    // ---- the magic stick, resting by its button ----
    NodeRef stick = e.create("MagicStick");
    stick->local_position = canvas_to_world(parts.camera, {540 + 415, 1920 + kBarY});
    stick->sprite = platform::Sprite{};
    stick->sprite->picture = "tool/magic_stick";
    stick->sprite->size = {1.3f, 1.3f};
    stick->sprite->order = 30;
    stick->animator = platform::Animator{};
    stick->animator->enabled = false;
    stick->animator->length = 0.5f;
    stick->add_script<MagicStickSwing>();
    stick->set_active(false);
    gm->MagicStick = stick;

    // ---- great-job dialog ----
    NodeRef panel;
    NodeRef great = ui.dialog("GreatJobTargetShowDB", canvas, {900, 1150}, panel);
    ui.picture("GreatJobHeader", panel, {0.5f, 0}, {0, 10}, {700, 170}, "ui/panel_header");
    ui.text("GreatJobTitle", panel, {0.5f, 0}, {0, 10}, {640, 130}, "Great Job!", 84);
    NodeRef toon_picture = ui.picture("GreatJobImageShowObj", panel, {0.5f, 0}, {0, 380}, {380, 380}, "toon/8");
    ui.text("GreatJobWonLabel", panel, {0.5f, 0}, {-130, 640}, {300, 90}, "You won", 56, kInk);
    ui.picture("GreatJobCashIcon", panel, {0.5f, 0}, {60, 640}, {90, 90}, "ui/icon/cash");
    NodeRef won = ui.text("greatjobDBDollorWinText", panel, {0.5f, 0}, {200, 640}, {200, 100}, "0", 70, kInk, -1);
    NodeRef goal = ui.text("greatjobNextgoaltext", panel, {0.5f, 0}, {0, 780}, {800, 130}, "Next Goal 1024 Toon!", 58,
                           kInk);
    NodeRef claim = ui.button("ClaimButton", panel, {0.5f, 0}, {0, 980}, {440, 170}, "ui/button/green", "ClaimCashValue");
    ui.text("ClaimButtonText", claim, {0.5f, 0.5f}, {0, -6}, {380, 120}, "Claim", 72);
    gm->GreatJobTargetShowDB = great;
    gm->GreatJobImageShowObj = toon_picture;
    gm->greatjobDBDollorWinText = won;
    gm->greatjobNextgoaltext = goal;
    gm->greatjobDBToonelist.clear();
    for (int id = 8; id <= 24; ++id) gm->greatjobDBToonelist.push_back("toon/" + std::to_string(std::min(id, 23)));

    // ---- redeem store ----
    NodeRef store = ui.dialog("RedeemStoreDB", canvas, {980, 1420}, panel);
    ui.picture("RedeemHeader", panel, {0.5f, 0}, {0, 10}, {700, 170}, "ui/panel_header");
    ui.text("RedeemTitle", panel, {0.5f, 0}, {0, 10}, {640, 130}, "Redeem Store", 78);
    NodeRef close = ui.button("RedeemCloseButton", panel, {1, 0}, {-70, 70}, {140, 140}, "ui/round_button",
                              "CloseRedeemStoreFun");
    ui.picture("RedeemCloseIcon", close, {0.5f, 0.5f}, {0, 0}, {80, 80}, "ui/icon/close");

    // trophies to cash
    ui.picture("RedeemTrophyIcon", panel, {0.5f, 0}, {-360, 250}, {110, 110}, "ui/icon/trophy");
    gm->RedeemTrophiesCountText = ui.text("RedeemTrophiesCountText", panel, {0.5f, 0}, {-190, 250}, {230, 100}, "x0",
                                          64, kInk, -1);
    ui.text("RedeemArrow", panel, {0.5f, 0}, {-10, 250}, {110, 100}, "=", 70, kInk);
    ui.picture("RedeemConvertedCashIcon", panel, {0.5f, 0}, {90, 250}, {96, 96}, "ui/icon/cash");
    gm->RedeemCashConvertedText = ui.text("RedeemCashConvertedText", panel, {0.5f, 0}, {260, 250}, {230, 100}, "0",
                                          64, kInk, -1);
    NodeRef redeem = ui.button("RedeemButton", panel, {0.5f, 0}, {0, 410}, {440, 160}, "ui/button/green",
                               "RedeemBcurrentBestScore");
    ui.text("RedeemButtonText", redeem, {0.5f, 0.5f}, {0, -6}, {380, 110}, "Redeem", 66);

    // cash balance
    ui.text("RedeemCashLabel", panel, {0.5f, 0}, {-170, 560}, {260, 90}, "Your cash", 52, kInk);
    ui.picture("RedeemCashIcon", panel, {0.5f, 0}, {30, 560}, {90, 90}, "ui/icon/cash");
    gm->RedeemStoreCashTextValue = ui.text("RedeemStoreCashTextValue", panel, {0.5f, 0}, {200, 560}, {240, 100}, "0",
                                           64, kInk, -1);

    // one row per tool: label with the charges owned, minus, selection, plus, buy with the price
    struct Row {
        const char* tool;
        const char* label;
        const char* icon;
        float y;
        const char* owned;
        const char* selection;
        const char* price;
        const char* start_price;
        const char* plus;
        const char* minus;
        const char* down_plus;
        const char* down_minus;
        const char* up;
        const char* buy;
        const char* buy_method;
    };
    const Row rows[] = {
        {"Magic", "Magic stick", "ui/icon/magic", 680, "RedeemMagicPrice", "RedeemStoreMagicSetShowText",
         "RedeemStoreMgicCurrencyText", "50", "MagicPlusButton", "MagicMinusButton", "IncreaseMagicValueOnpointerDown",
         "DecreaseMagicValueOnPointerDown", "StopPointerDownSerice", "BuyMagicButton", "BuyMagicValue"},
        {"Undo", "Undo", "ui/icon/undo", 940, "RedeemUndoPrice", "RedeemStoreUndoSetShowText",
         "RedeemStoreUndoCurrencyText", "100", "UndoPlusButton", "UndoMinusButton", "IncreaseUndoValueOnpointerDown",
         "DecreaseUndoValueOnPointerDown", "StopUndoPointerDownSerice", "BuyUndoButton", "BuyUndoValue"},
    };
    for (const Row& r : rows) {
        const std::string tool = r.tool;
        ui.picture("Redeem" + tool + "Icon", panel, {0.5f, 0}, {-400, r.y}, {90, 90}, r.icon);
        ui.text("Redeem" + tool + "Label", panel, {0.5f, 0}, {-190, r.y}, {300, 80}, r.label, 50, kInk, -1);
        ui.text("Redeem" + tool + "OwnedLabel", panel, {0.5f, 0}, {200, r.y}, {240, 80}, "Owned:", 46, kInk, 1);
        NodeRef owned = ui.text(r.owned, panel, {0.5f, 0}, {390, r.y}, {130, 80}, "0", 50, kInk, -1);
        const float y = r.y + 135;
        NodeRef minus = ui.hold_button(r.minus, panel, {-380, y}, "ui/icon/minus", r.down_minus, r.up);
        NodeRef selection = ui.text(r.selection, panel, {0.5f, 0}, {-240, y}, {120, 110}, "1", 70, kInk);
        NodeRef plus = ui.hold_button(r.plus, panel, {-100, y}, "ui/icon/plus", r.down_plus, r.up);
        NodeRef buy = ui.button(r.buy, panel, {0.5f, 0}, {230, y}, {400, 150}, "ui/button/orange", r.buy_method);
        ui.text(tool + "BuyLabel", buy, {0.5f, 0.5f}, {-100, -6}, {160, 100}, "Buy", 56);
        ui.picture(tool + "BuyCashIcon", buy, {0.5f, 0.5f}, {10, -6}, {70, 70}, "ui/icon/cash");
        NodeRef price = ui.text(r.price, buy, {0.5f, 0.5f}, {110, -6}, {150, 100}, r.start_price, 56, kWhite, -1);
        (void)minus;
        (void)plus;
        if (tool == "Magic") {
            gm->RedeemMagicPrice = owned;
            gm->RedeemStoreMagicSetShowText = selection;
            gm->RedeemStoreMgicCurrencyText = price;
        } else {
            gm->RedeemUndoPrice = owned;
            gm->RedeemStoreUndoSetShowText = selection;
            gm->RedeemStoreUndoCurrencyText = price;
        }
    }
    NodeRef video = ui.button("WatchVideoButton", panel, {0.5f, 0}, {0, 1270}, {560, 160}, "ui/button/blue",
                              "WatcheVedioAdsFun");
    ui.picture("WatchVideoIcon", video, {0.5f, 0.5f}, {-190, -6}, {90, 90}, "ui/icon/video");
    ui.text("WatchVideoText", video, {0.5f, 0.5f}, {50, -6}, {380, 110}, "Watch a video", 54);
    gm->RedeemStoreDB = store;
}

}  // namespace content
