/*
 * Checks how the singleton registry follows a singleton through its life: it is there before the
 * node enters the tree, and gone once the node is freed or the engine is torn down. The first test
 * starts everything through the fixture and then drops the engine, the second adds a single node
 * by hand, and the third uses the registry without any start-up. The registry is reached through
 * static calls, so an entry left behind would outlive the object it points to.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/global/Autoload.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/Integration.hpp"
#include "game/global/Loader.hpp"
#include "game/global/Music.hpp"
#include "game/global/PromptIconSource.hpp"
#include "game/global/Save.hpp"
#include "game/global/Singletons.hpp"
#include "global_fixture.hpp"

namespace {

// A singleton whose enter-tree and ready look themselves up, as a singleton's children do.
class SelfSeeing : public engine::Node {
public:
    // The registry holds the node's address, so the entry has to go with the node. The final
    // lookup in the test below relies on this.
    ~SelfSeeing() override { game::Singletons::remove(*this); }
    bool seen_on_enter = false, seen_on_ready = false;
    void _enter_tree() override { seen_on_enter = game::Singletons::find<SelfSeeing>() == this; }
    void _ready() override { seen_on_ready = game::Singletons::find<SelfSeeing>() == this; }
};

using SingletonsTest = GlobalFixture;

}  // namespace

TEST_F(SingletonsTest, TheStartUpRegistersEverySingletonAndTheTeardownTakesThemOut) {
    start();
    engine::Node* root = tree().get_root();
    EXPECT_EQ(&game::Config::get(), root->get_node("Config"));
    EXPECT_EQ(&game::Save::get(), root->get_node("Save"));
    EXPECT_EQ(&game::Helper::get(), root->get_node("Helper"));
    EXPECT_EQ(&game::InputManager::get(), root->get_node("InputManager"));
    EXPECT_EQ(&game::Integration::get(), root->get_node("Integration"));
    EXPECT_EQ(&game::Loader::get(), root->get_node("Loader"));
    EXPECT_EQ(&game::Music::get(), root->get_node("Music"));
    EXPECT_EQ(&game::Effects::get(), root->get_node("Effects"));
    // The icon source is compared with the one the input manager hands out, not with a node found
    // by name under the root.
    EXPECT_EQ(&game::PromptIconSource::get(), &game::InputManager::get().icon_source());
    EXPECT_EQ(game::Music::try_get(), &game::Music::get());

    eng.reset();
    // What is left is the fixture's stand-in interface: no pointer to a freed singleton.
    EXPECT_EQ(game::Config::try_get(), nullptr);
    EXPECT_EQ(game::Effects::try_get(), nullptr);
    EXPECT_EQ(game::PromptIconSource::try_get(), nullptr);
    EXPECT_EQ(game::Singletons::size(), 1u);
    EXPECT_EQ(game::UIInterface::try_get(), &ui);
}

TEST_F(SingletonsTest, ASingletonIsRegisteredBeforeItEntersTheTree) {
    SelfSeeing& s = game::add_singleton(*tree().get_root(), std::make_unique<SelfSeeing>());
    EXPECT_TRUE(s.seen_on_enter);
    EXPECT_TRUE(s.seen_on_ready);
    // From here on s is a dangling reference, so the last check looks the singleton up by type and
    // does not touch s.
    s.free();
    eng->step_ticks(1);
    EXPECT_EQ(game::Singletons::find<SelfSeeing>(), nullptr);
}

TEST_F(SingletonsTest, TryGetIsNullWhereGetStops) {
    EXPECT_EQ(game::Config::try_get(), nullptr);
    EXPECT_EQ(game::Music::try_get(), nullptr);
    // The death checks run their statement in a child process, so the stop leaves this process and
    // its registry as they were.
    EXPECT_DEATH(game::Config::get(), "Config::try_get");
    game::Config config;
    game::Singletons::add(config);
    EXPECT_DEATH(game::Singletons::add(config), "second singleton");
    // config lives on the stack, so its entry is taken out before the object goes out of scope.
    game::Singletons::remove(config);
}
