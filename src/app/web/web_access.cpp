#include "app/web/web_access.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "app/sim/dump.h"
#include "app/watch/announcer.h"
#include "app/watch/named_targets.h"

namespace {

constexpr size_t kMostKept = 200;  // words and buzzes kept for a page that does not ask

app::watch::Announcer g_announcer;
app::watch::Heard g_heard;  // since the page asked last
std::string g_answer;

}  // namespace

namespace app::web {

void access_after_frame() {
    watch::Heard now = g_announcer.after_frame();
    for (std::string& s : now.said)
        if (g_heard.said.size() < kMostKept) g_heard.said.push_back(std::move(s));
    for (watch::Buzz b : now.buzzes)
        if (g_heard.buzzes.size() < kMostKept) g_heard.buzzes.push_back(b);
}

}  // namespace app::web

// What was said and buzzed since the previous call: {"said": [texts], "buzz": ["merge" |
// "gameover"]}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tm_heard() {
    app::sim::Json j;
    j.object().key("said").array();
    for (const std::string& s : g_heard.said) j.value(s);
    j.end().key("buzz").array();
    for (app::watch::Buzz b : g_heard.buzzes) j.value(b == app::watch::Buzz::Merge ? "merge" : "gameover");
    j.end().end();
    g_heard = {};
    g_answer = j.text();
    return g_answer.c_str();
}

// What can be pressed now with its words: [{name, label, x, y, w, h}], in canvas pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tm_controls() {
    app::sim::Json j;
    j.array();
    for (const app::watch::NamedTarget& t : app::watch::named_targets()) {
        j.object().key("kind").value(t.target.kind).key("name").value(t.target.name).key("label").value(t.label);
        j.key("value").value(static_cast<double>(t.value));
        j.key("x").value(static_cast<double>(t.target.x)).key("y").value(static_cast<double>(t.target.y));
        j.key("w").value(static_cast<double>(t.target.w)).key("h").value(static_cast<double>(t.target.h));
        j.end();
    }
    j.end();
    g_answer = j.text();
    return g_answer.c_str();
}
