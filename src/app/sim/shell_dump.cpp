/*
 * Writes the shell's part of a state dump from what the live scene holds at that moment. Scripts,
 * audio sources and most dialogs are reached by walking the node tree or through fields of the
 * scripts found there; the camera, the ads and two dialogs come straight from the engine. A
 * dialog, canvas or camera that the scene lacks gives false or null, so a dump works whatever
 * scene is loaded.
 */
#include "app/sim/shell_dump.h"

#include <functional>
#include <set>
#include <string>

#include "app/sim/dump.h"
#include "game_state/switches.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/view.h"
#include "shell/scene_flow.h"
#include "shell/screen_adaptation.h"
#include "shell/splash.h"

namespace app::sim {

namespace {

using platform::engine;
using platform::Node;
using platform::NodeRef;

// Every live node, depth first from the roots in order (nodes about to be removed left out).
void for_each_node(const std::function<void(Node&)>& visit) {
    // The lambda calls itself through the std::function. Returning before the children leaves out
    // the whole subtree of a node about to be removed.
    std::function<void(Node&)> walk = [&](Node& n) {
        if (n.removal_pending()) return;
        visit(n);
        for (NodeRef kid : n.children())
            if (Node* k = kid.get()) walk(*k);
    };
    for (NodeRef root : engine().tree().roots())
        if (Node* r = root.get()) walk(*r);
}

// Gives the first match in tree order, or null. The walk cannot be cut short, so after a find the
// remaining visits return at once. An empty `wanted` accepts any script of the type.
template <class T>
T* first_script(const std::function<bool(const T&)>& wanted = nullptr) {
    T* found = nullptr;
    for_each_node([&](Node& n) {
        if (found) return;
        if (T* t = n.get_script<T>(); t && (!wanted || wanted(*t))) found = t;
    });
    return found;
}

}  // namespace

void write_shell_active(Json& j) {
    const UI_Controller* flow = first_script<UI_Controller>();
    const SplashSceneHandler* splash =
        first_script<SplashSceneHandler>([](const SplashSceneHandler& s) { return s.firstScene; });
    // A missing script gives an empty reference, so the same keys are written in whatever scene.
    const std::pair<const char*, NodeRef> fields[] = {
        {"PrivacyPolicyPanel", splash ? splash->PrivacyPolicyPanel : NodeRef{}},
        {"Loading", splash ? splash->Loading : NodeRef{}},
        {"RateUsDialoge", flow ? flow->RateUsDialoge : NodeRef{}},
        {"CurrentGameLostDb", flow ? flow->CurrentGameLostDb : NodeRef{}},
        // The main menu's settings dialog and its consent question (opened by buttons).
        {"SettingsDialog", engine().find("SettingsDialog")},
        {"ConsentPanel", engine().find("ConsentPanel")},
    };
    for (const auto& [name, node] : fields) j.key(name).value(platform::active_in_hierarchy(node));
}

void volumes_section(Json& j, const SinceLastDump&) {
    j.object();
    j.key("Musicvalue").value(static_cast<double>(AppController::Musicvalue));
    j.key("Soundvalue1").value(static_cast<double>(AppController::Soundvalue1));
    j.key("sources").object();
    std::set<std::string> written;  // a name shared by several sources: the first one
    for_each_node([&](Node& n) {
        // The audio test comes first: a node without audio must not enter its name, or it would
        // hide a later source of that name.
        if (!n.audio || !written.insert(n.name).second) return;
        j.key(n.name).value(static_cast<double>(n.audio->volume));
    });
    j.end();
    j.end();
}

void match_section(Json& j, const SinceLastDump&) {
    Node* canvas = nullptr;
    // The node that the adaptation script points at comes first. When there is none, the first
    // root with a canvas is taken, and `!canvas` in the loop keeps later roots from replacing it.
    if (const CameraMultiResolution* adapt = first_script<CameraMultiResolution>()) canvas = adapt->canvas1.get();
    if (!canvas || !canvas->canvas)
        for (NodeRef root : engine().tree().roots())
            if (Node* r = root.get(); r && r->canvas && !canvas) canvas = r;
    canvas && canvas->canvas ? j.value(static_cast<double>(canvas->canvas->match)) : j.null();
}

void ortho_size_section(Json& j, const SinceLastDump&) {
    Node* camera = engine().view().main_camera().get();
    camera ? j.value(static_cast<double>(camera->camera->ortho_size)) : j.null();
}

void ads_section(Json& j, const SinceLastDump&) {
    const platform::AdService& ads = engine().ads();
    const platform::AdCounts& c = ads.counts();
    // A kind other than these two is written as "none".
    const char* showing = ads.overlay().showing == platform::AdKind::Interstitial ? "interstitial"
                          : ads.overlay().showing == platform::AdKind::Rewarded   ? "rewarded"
                                                                                  : "none";
    j.object();
    j.key("interstitialRequests").value(c.interstitial_requests);
    j.key("interstitialsShown").value(c.interstitials_shown);
    j.key("rewardedShown").value(c.rewarded_shown);
    j.key("bannerShown").value(c.banner_shown);
    j.key("showing").value(showing);
    j.end();
}

}  // namespace app::sim
