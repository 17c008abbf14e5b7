// Scene-tree costs: a physics tick over many nodes, instancing a scene, signal emission and
// group calls. Prints one `name value` line per figure.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

class Counter : public Node {
    VCLASS(Counter, Node)
public:
    static void bind(ClassBuilder<Counter>& b) {
        b.method("bump", &Counter::bump);
        b.method("on_ping", &Counter::on_ping);
    }
    void _physics_process(double) override { ++count; }
    void bump() { ++count; }
    void on_ping(int64_t v) { count += v; }
    int64_t count = 0;
};
VREGISTER(Counter)

// Stand-ins with the properties of a sprite, an area and a circle collision shape, so the
// instancing figure measures the tree and the scene format rather than drawing or physics.
class BenchSprite : public Node {
    VCLASS(BenchSprite, Node)
public:
    static void bind(ClassBuilder<BenchSprite>& b) {
        b.field("position", &BenchSprite::position);
        b.field("texture", &BenchSprite::texture);
        b.field("hframes", &BenchSprite::hframes);
        b.field("frame", &BenchSprite::frame);
        b.field("modulate", &BenchSprite::modulate);
    }
    Vector2 position;
    std::string texture;
    int64_t hframes = 1, frame = 0;
    Color modulate;
};
VREGISTER(BenchSprite)

class BenchArea : public Node {
    VCLASS(BenchArea, Node)
public:
    static void bind(ClassBuilder<BenchArea>& b) {
        b.field("position", &BenchArea::position);
        b.field("collision_layer", &BenchArea::layer);
        b.field("collision_mask", &BenchArea::mask);
        b.signal("body_entered", {"body"});
    }
    Vector2 position;
    int64_t layer = 1, mask = 1;
};
VREGISTER(BenchArea)

class BenchShape : public Node {
    VCLASS(BenchShape, Node)
public:
    static void bind(ClassBuilder<BenchShape>& b) {
        b.field("radius", &BenchShape::radius);
        b.field("disabled", &BenchShape::disabled);
    }
    double radius = 10;
    bool disabled = false;
};
VREGISTER(BenchShape)

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::string scene_json() {
    std::string s = R"({"root": {"type": "Node", "name": "Room", "children": [)";
    for (int i = 0; i < 100; ++i) {
        if (i) s += ",";
        s += R"({"type": "BenchSprite", "name": "Sprite)" + std::to_string(i) + R"(", "props": {"position": [)" +
             std::to_string(i) + R"(, 4], "texture": "actors/objects/Stone.png", "hframes": 4, "frame": 2}})";
    }
    for (int i = 0; i < 50; ++i) {
        s += R"(,{"type": "BenchArea", "name": "Area)" + std::to_string(i) + R"(", "props": {"position": [)" +
             std::to_string(i * 3) + R"(, 8], "collision_mask": 32}, "children": [{"type": "BenchShape", "name": "Shape", "props": {"radius": 24.0}}]})";
    }
    return s + "]}}";
}

}  // namespace

int main() {
    Engine eng;
    Counter::static_class_info();
    BenchSprite::static_class_info();
    BenchArea::static_class_info();
    BenchShape::static_class_info();
    SceneTree& tree = eng.tree();

    {
        Node* holder = tree.get_root()->add_new<Node>("Holder");
        std::vector<Counter*> nodes;
        for (int i = 0; i < 10000; ++i) nodes.push_back(holder->add_new<Counter>("C"));
        tree.physics_tick(Engine::TICK);  // warm up: builds the processing lists
        auto t = Clock::now();
        for (int i = 0; i < 300; ++i) tree.physics_tick(Engine::TICK);
        std::printf("tick_10000_nodes_ms %.4f\n", ms_since(t) / 300);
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
        src->emit_signal("ping", 1);
        auto t = Clock::now();
        for (int i = 0; i < 1000; ++i) src->emit_signal("ping", 1);
        std::printf("emit_to_1000_us %.3f\n", ms_since(t) * 1000.0 / 1000);
        const VariantList none;
        tree.call_group("bench", "bump", none);
        t = Clock::now();
        for (int i = 0; i < 1000; ++i) tree.call_group("bench", "bump", none);
        std::printf("call_group_1000_us %.3f\n", ms_since(t) * 1000.0 / 1000);
        if (rx[0]->count != 2002) return 1;
    }
    return 0;
}
