#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "probe.hpp"

using namespace engine;

using Signals = SceneFixture;

TEST_F(Signals, DeliveredInConnectionOrderWithBinds) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* a = root()->add_child(probe("A"));
    Probe* b = root()->add_child(probe("B"));
    ASSERT_EQ(src->connect("poked", b, "on_signal"), Error::OK);
    ASSERT_EQ(src->connect("poked", a, "ping_arg"), Error::OK);
    src->emit_signal("poked", 7);
    EXPECT_EQ(journal(), (std::vector<std::string>{"signal B 7", "ping_arg A 7"}));
    EXPECT_EQ(src->connect("poked", a, "ping_arg"), Error::ERR_ALREADY_IN_USE) << "no double connections";
    EXPECT_EQ(src->connect("poked", a, "no_such_method"), Error::ERR_METHOD_NOT_FOUND);
}

TEST_F(Signals, ConnectionsMadeDuringEmissionWaitForTheNextOneRemovalsActAtOnce) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* a = root()->add_child(probe("A"));
    Probe* b = root()->add_child(probe("B"));
    int late_calls = 0;
    src->connect_fn("poked", a, [&](const Variant*, int) {
        src->connect_fn("poked", a, [&](const Variant*, int) { ++late_calls; });
        src->disconnect("poked", b, "on_signal");
    });
    src->connect("poked", b, "on_signal");
    src->emit_signal("poked", 1);
    EXPECT_EQ(late_calls, 0);
    EXPECT_TRUE(journal().empty()) << "B was disconnected before its turn";
    src->emit_signal("poked", 2);
    EXPECT_EQ(late_calls, 1);
}

// Connections and signals are kept in place for quick emission; a handler that adds many of
// both moves them, and the emission in progress must carry on with the right list.
TEST_F(Signals, HandlersMayConnectManyMoreWhileTheEmissionGoesOn) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* b = root()->add_child(probe("B"));
    int late_calls = 0;
    src->connect_fn("poked", src, [&](const Variant*, int) {
        for (int i = 0; i < 32; ++i) src->connect_fn("other" + std::to_string(i), src, [](const Variant*, int) {});
        for (int i = 0; i < 8; ++i) src->connect_fn("poked", src, [&](const Variant*, int) { ++late_calls; });
    });
    src->connect("poked", b, "on_signal");
    src->emit_signal("poked", 1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"signal B 1"}));
    EXPECT_EQ(late_calls, 0);
    src->emit_signal("other31");
    src->emit_signal("poked", 2);
    EXPECT_EQ(late_calls, 8);
    EXPECT_EQ(src->get_connection_count("poked"), 2 + 16);
}

TEST_F(Signals, DisconnectedAutomaticallyWhenEitherSideDies) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* a = root()->add_child(probe("A"));
    src->connect("poked", a, "on_signal");
    EXPECT_TRUE(src->is_connected("poked", a, "on_signal"));
    a->free();
    EXPECT_EQ(src->get_connection_count("poked"), 0);
    src->emit_signal("poked", 1);  // must not touch the dead receiver
    EXPECT_TRUE(journal().empty());

    Probe* a2 = root()->add_child(probe("A2"));
    Probe* src2 = root()->add_child(probe("Src2"));
    src2->connect("poked", a2, "on_signal");
    src2->free();  // the receiver keeps working with nothing dangling
    a2->emit_signal("poked", 3);
    SUCCEED();
}

TEST_F(Signals, OneShotDeferredAndNestedEmission) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* a = root()->add_child(probe("A"));
    src->connect("poked", a, "on_signal", {}, CONNECT_ONESHOT);
    src->emit_signal("poked", 1);
    src->emit_signal("poked", 2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"signal A 1"}));

    journal().clear();
    Probe* d = root()->add_child(probe("D"));
    src->connect("poked", d, "on_signal", {}, CONNECT_DEFERRED);
    src->emit_signal("poked", 5);
    EXPECT_TRUE(journal().empty());
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"signal D 5"}));

    // A handler that emits the same signal again (re-entrant emission).
    journal().clear();
    int depth = 0;
    Probe* r = root()->add_child(probe("R"));
    r->connect_fn("poked", r, [&](const Variant* args, int) {
        ++depth;
        if (args[0].to_int() < 3) r->emit_signal("poked", args[0].to_int() + 1);
    });
    r->emit_signal("poked", 1);
    EXPECT_EQ(depth, 3);
}

TEST_F(Signals, TypedMemberHandlersTakeTheFirstArguments) {
    struct Receiver : Node {
        void on_two(int64_t a, std::string b) { got = std::to_string(a) + b; }
        void on_none() { ++none; }
        std::string got;
        int none = 0;
    };
    Probe* src = root()->add_child(probe("Src"));
    auto* r = root()->add_child(std::make_unique<Receiver>());
    src->connect("two", r, &Receiver::on_two);
    src->connect("two", r, &Receiver::on_none);
    src->emit_signal("two", 4, std::string("x"));
    EXPECT_EQ(r->got, "4x");
    EXPECT_EQ(r->none, 1);
}

TEST_F(Signals, CallByNameChecksArgumentCounts) {
    Probe* a = root()->add_child(probe("A"));
    EXPECT_EQ(a->call("ping_arg", 21).to_int(), 42);
    log::Capture cap;
    EXPECT_TRUE(a->call("ping_arg").is_nil());
    EXPECT_TRUE(cap.contains("takes 1 arguments, got 0"));
    EXPECT_TRUE(a->call("nothing").is_nil());
    EXPECT_TRUE(cap.contains("Method not found"));
    EXPECT_TRUE(a->has_method("ping"));
    EXPECT_TRUE(a->has_method("queue_free")) << "inherited methods count";
    EXPECT_FALSE(a->has_method("pong"));
}

TEST_F(Signals, PropertiesByNameAndSubPaths) {
    Probe* a = root()->add_child(probe("A"));
    EXPECT_TRUE(a->set("value", 2));
    EXPECT_EQ(a->value, 2.0);
    EXPECT_EQ(a->get("value").type(), Variant::Type::FLOAT);
    EXPECT_TRUE(a->set_indexed("offset:y", 5.0));
    EXPECT_EQ(a->offset, Vector2(0, 5));
    EXPECT_EQ(a->get_indexed("offset:y").to_float(), 5.0);
    log::Capture cap;
    EXPECT_FALSE(a->set("nope", 1));
    EXPECT_TRUE(cap.contains("nope"));
}
