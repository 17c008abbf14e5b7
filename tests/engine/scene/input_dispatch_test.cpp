// The order in which the tree hands an input event around: the pre-pass, the GUI, then unhandled
// input, the two passes in reverse tree order (later siblings first, children before their parent, so
// the current scene before the singletons), stopping as soon as a node marks it handled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"

using namespace engine;

namespace {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Journals both passes; marks the event handled in the pass it is told to.
class Listener : public Node {
    VCLASS(Listener, Node)
public:
    enum class Handles { NOTHING, PRE_PASS, UNHANDLED };
    Handles handles = Handles::NOTHING;
    void _input(const InputEvent&) override {
        journal().push_back("input " + get_name());
        if (handles == Handles::PRE_PASS) get_tree()->set_input_as_handled();
    }
    void _unhandled_input(const InputEvent&) override {
        journal().push_back("unhandled " + get_name());
        if (handles == Handles::UNHANDLED) get_tree()->set_input_as_handled();
    }
};
VREGISTER(Listener)

struct InputDispatch : ::testing::Test {
    Engine eng;
    SceneTree& tree = eng.tree();
    // Root
    //   Singleton
    //   Scene
    //     Left
    //       LeftChild
    //     Right
    Listener* singleton = add(tree.get_root(), "Singleton");
    Listener* scene = add(tree.get_root(), "Scene");
    Listener* left = add(scene, "Left");
    Listener* left_child = add(left, "LeftChild");
    Listener* right = add(scene, "Right");

    InputDispatch() {
        journal().clear();
        tree.gui_input_hook = [](const InputEvent&) { journal().push_back("gui"); };
    }
    static Listener* add(Node* parent, const std::string& name) {
        Listener* n = parent->add_new<Listener>(name);
        n->set_process_input(true);
        n->set_process_unhandled_input(true);
        return n;
    }
    void send() { tree.input_event(*InputEventAction::make("ui_accept", true), false); }
};

}  // namespace

TEST_F(InputDispatch, BothPassesRunInReverseTreeOrder) {
    send();
    EXPECT_EQ(journal(), (std::vector<std::string>{"input Right", "input LeftChild", "input Left", "input Scene",
                                                   "input Singleton", "gui", "unhandled Right", "unhandled LeftChild",
                                                   "unhandled Left", "unhandled Scene", "unhandled Singleton"}));
}

TEST_F(InputDispatch, DispatchStopsAtTheNodeThatHandlesIt) {
    struct Case {
        Listener* InputDispatch::*who;
        Listener::Handles pass;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {&InputDispatch::left_child, Listener::Handles::PRE_PASS, {"input Right", "input LeftChild"}},
        {&InputDispatch::scene,
         Listener::Handles::UNHANDLED,
         {"input Right", "input LeftChild", "input Left", "input Scene", "input Singleton", "gui", "unhandled Right",
          "unhandled LeftChild", "unhandled Left", "unhandled Scene"}},
    };
    for (const Case& c : cases) {
        journal().clear();
        Listener* handler = this->*c.who;
        handler->handles = c.pass;
        send();
        EXPECT_EQ(journal(), c.expected) << handler->get_name();
        EXPECT_TRUE(tree.is_input_handled());
        handler->handles = Listener::Handles::NOTHING;
    }
}
