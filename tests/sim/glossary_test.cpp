// docs/glossary.md explains every name the simulator shows: the dump's keys, the switches,
// the texts and nodes of the dump, the advertising counts, and every button and slider that a
// scenario can click or move, in each scene. A new name in the dump or a new button fails
// here until the glossary says what it means.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/sim/json_path.h"
#include "app/sim/sim.h"
#include "platform/engine.h"
#include "platform/scene_tree.h"

namespace {

namespace json_path = app::sim::json_path;
using platform::engine;
using platform::Node;
using platform::NodeRef;

// The member names of the JSON object `object`.
std::vector<std::string> keys_of(std::string_view object) {
    std::vector<std::string> keys;
    size_t i = json_path::skip_space(object, 0);
    if (i >= object.size() || object[i] != '{') return keys;
    for (i = json_path::skip_space(object, i + 1); i < object.size() && object[i] == '"';) {
        const size_t end = json_path::skip_value(object, i);
        keys.emplace_back(object.substr(i + 1, end - i - 2));
        i = json_path::skip_value(object, json_path::skip_space(object, json_path::skip_space(object, end) + 1));
        i = json_path::skip_space(object, i);
        if (i < object.size() && object[i] == ',') i = json_path::skip_space(object, i + 1);
    }
    return keys;
}

void add_controls(const Node& node, std::set<std::string>& names) {
    if (node.button || node.slider) names.insert(node.name);
    for (NodeRef kid : node.children())
        if (const Node* k = kid.get()) add_controls(*k, names);
}

class Glossary : public ::testing::TestWithParam<const char*> {};

TEST_P(Glossary, ExplainsEveryNameTheSceneShows) {
    std::ifstream in(std::filesystem::path(TOON_SOURCE_DIR) / "docs/glossary.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string glossary = text.str();
    ASSERT_FALSE(glossary.empty());

    std::string error;
    auto options = app::sim::parse_options({"--scene", GetParam(), "-"}, error);
    ASSERT_TRUE(options) << error;
    std::istringstream script("frames 2\ndump\n");
    std::ostringstream out, err;
    ASSERT_EQ(app::sim::run(*options, script, out, err), 0) << err.str();
    const std::string dump = out.str();

    std::set<std::string> names;
    for (const std::string& key : keys_of(dump)) names.insert(key);
    for (const char* section : {"switches", "texts", "active", "ads"})
        for (const std::string& key : keys_of(json_path::at(dump, section).value_or("{}"))) names.insert(key);
    for (NodeRef root : engine().tree().roots())
        if (const Node* r = root.get()) add_controls(*r, names);
    ASSERT_GT(names.size(), 20u);
    for (const std::string& name : names)
        EXPECT_NE(glossary.find("`" + name + "`"), std::string::npos) << "docs/glossary.md does not explain " << name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Glossary, ::testing::Values("Splash", "MainMenu", "GAMEPLAY"),
                         [](const ::testing::TestParamInfo<const char*>& scene) { return std::string(scene.param); });

}  // namespace
