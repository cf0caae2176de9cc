// Frame loop of the platform: 200 nodes with scripts, 40 of them with colliders under a
// moving pointer, 40 tweens running at any time. Reports time per frame and the process's
// peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/tweens.h"

using namespace platform;

namespace {

struct Spinner : ScriptOf<Spinner> {
    float speed = 30;
    int hovered = 0;
    void on_update() override { node().rotation_deg += speed * static_cast<float>(engine().frame_duration()); }
    void on_pointer_enter() override { ++hovered; }
    void on_pointer_exit() override { --hovered; }
    // Moves the node to its mirror image across x = 0 in half a second, about 30 frames at 1/60 s.
    // The name passed last is the key in methods(), so each finished move starts the next one and
    // the tween load stays constant.
    void Bounce() {
        Vec3 p = node().world_position();
        engine().tweens().move(self(), {-p.x, p.y}, 0.5, "Bounce");
    }
    const MethodTable& methods() const override {
        static const MethodTable table{{"Bounce", method<&Spinner::Bounce>()}};
        return table;
    }
};

void build_scene() {
    Engine& e = engine();
    NodeRef cam = e.create("camera");
    cam->camera = Camera{8};
    for (int i = 0; i < 200; ++i) {
        NodeRef n = e.create("node" + std::to_string(i));
        // Ten columns by twenty rows: x runs from -4.5 to 4.5 and y from -7 to 6.3. No column lies
        // at x = 0, where a mirrored move would go nowhere.
        n->set_local_position({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) * 0.7f - 7, 0});
        n->sprite = Sprite{"toon/" + std::to_string(i % 24), {0.6f, 0.6f}};
        auto& s = n->add_script<Spinner>();
        if (i < 40) n->add_collider();
        if (i >= 100 && i < 140) s.Bounce();
    }
}

void BM_Frame(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count, and
    // build_scene only adds nodes, so each call starts over.
    reset_process();
    build_scene();
    Headless run(1.0 / 60.0);
    int frame = 0;
    for (auto _ : state) {
        // Sweeps the pointer from x = 0 to 1071 in 120 frames, then jumps back to the left edge.
        float t = static_cast<float>(frame++ % 120) / 120.0f;
        run.pointer_to({1080 * t, 960});
        run.step();
    }
    benchmark::DoNotOptimize(engine().tweens().running());
    state.counters["tweens"] = engine().tweens().running();
    state.counters["nodes"] = engine().tree().node_count();
}
BENCHMARK(BM_Frame);

void BM_FrameWithDrawList(benchmark::State& state) {
    reset_process();
    build_scene();
    Headless run(1.0 / 60.0);
    for (auto _ : state) {
        run.step();
        benchmark::DoNotOptimize(run.draw_list().world.size());
    }
}
BENCHMARK(BM_FrameWithDrawList);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, hence one division by 1024. The peak covers the whole process,
    // so it spans all benchmarks run.
    std::printf("peak memory (max RSS): %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
