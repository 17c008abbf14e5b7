// Scene-tree costs: a physics tick over many nodes, instancing a scene of sprites and areas
// with circle shapes, signal emission and group calls. Prints one `name value` line per figure.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/platform/platform.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// The physics tick, the group call and the signal all add to the same count, so one number at the
// end shows whether every path really reached the node.
class Counter : public Node {
    VCLASS(Counter, Node)
public:
    // The names given here are the strings that main passes to connect, emit_signal and
    // call_group. The signal carries one argument, which on_ping takes as the amount to add.
    static void bind(ClassBuilder<Counter>& b) {
        b.method("bump", &Counter::bump);
        b.method("on_ping", &Counter::on_ping);
        b.signal("ping", {"v"});
    }
    void _physics_process(double) override { ++count; }
    void bump() { ++count; }
    void on_ping(int64_t v) { count += v; }
    int64_t count = 0;
};
VREGISTER(Counter)

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Builds a room of 201 nodes: the root, 100 sprites, and 50 areas with one shape each. The root
// has 150 direct children, the number main checks on each instance.
std::string scene_json() {
    std::string s = R"({"root": {"type": "Node", "name": "Room", "children": [)";
    for (int i = 0; i < 100; ++i) {
        // Sprites are separated by a comma from the second one on. The areas below can each begin
        // with a comma, as a sprite comes before them.
        if (i) s += ",";
        s += R"({"type": "Sprite", "name": "Sprite)" + std::to_string(i) + R"(", "props": {"position": [)" +
             std::to_string(i) + R"(, 4], "hframes": 4, "frame": 2, "centered": false}})";
    }
    for (int i = 0; i < 50; ++i) {
        s += R"(,{"type": "Area2D", "name": "Area)" + std::to_string(i) + R"(", "props": {"position": [)" +
             std::to_string(i * 3) +
             R"(, 8], "collision_mask": 32}, "children": [{"type": "CollisionShape2D", "name": "Shape", )" +
             R"("props": {"shape": {"$type": "CircleShape2D", "radius": 24.0}}}]})";
    }
    return s + "]}}";
}

}  // namespace

int main() {
    Engine eng;
    Counter::static_class_info();
    engine::register_all_types();
    SceneTree& tree = eng.tree();

    {
        Node* holder = tree.get_root()->add_new<Node>("Holder");
        std::vector<Counter*> nodes;
        for (int i = 0; i < 10000; ++i) nodes.push_back(holder->add_new<Counter>("C"));
        tree.physics_tick(Engine::TICK);  // warm up: builds the processing lists
        auto t = Clock::now();
        for (int i = 0; i < 300; ++i) tree.physics_tick(Engine::TICK);
        std::printf("tick_10000_nodes_ms %.4f\n", ms_since(t) / 300);
        // Frees the 10000 counters so that the later figures are taken in a tree without them.
        holder->free();
    }
    {
        std::vector<std::string> errors, warnings;
        auto scene = PackedScene::compile("bench/Room", scene_json(), errors, warnings);
        if (!scene) {
            for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
            return 1;
        }
        double total = 0;
        for (int i = 0; i < 200; ++i) {
            auto t = Clock::now();
            auto inst = scene->instance();
            // The time is taken before the check and before the instance goes out of scope, so
            // destroying the 201 nodes is not part of the figure.
            total += ms_since(t);
            if (!inst || inst->get_child_count() != 150) return 1;
        }
        std::printf("instance_201_node_scene_ms %.4f\n", total / 200);
    }
    {
        Node* holder = tree.get_root()->add_new<Node>("Holder");
        Counter* src = holder->add_new<Counter>("Src");
        std::vector<Counter*> rx;
        for (int i = 0; i < 1000; ++i) {
            Counter* c = holder->add_new<Counter>("R");
            src->connect("ping", c, "on_ping");
            rx.push_back(c);
            c->add_to_group("bench");
        }
        // One emission before the clock starts keeps first-use costs out of the mean. It also adds
        // 1 to each receiver, which the check at the end allows for.
        src->emit_signal("ping", 1);
        auto t = Clock::now();
        for (int i = 0; i < 1000; ++i) src->emit_signal("ping", 1);
        // Times 1000 turns milliseconds into microseconds and the division gives the cost of one
        // emission to all 1000 receivers: 20 ms in total prints as 20.000.
        std::printf("emit_to_1000_us %.3f\n", ms_since(t) * 1000.0 / 1000);
        const VariantList none;
        tree.call_group("bench", "bump", none);
        t = Clock::now();
        for (int i = 0; i < 1000; ++i) tree.call_group("bench", "bump", none);
        std::printf("call_group_1000_us %.3f\n", ms_since(t) * 1000.0 / 1000);
        // 1 + 1000 emissions and 1 + 1000 group calls make 2002. No physics tick runs in this
        // block, so _physics_process adds nothing; a new tick or warm-up call here must change
        // this number.
        if (rx[0]->count != 2002) return 1;
    }
    return 0;
}
