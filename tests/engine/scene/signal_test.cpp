/*
 * Checks how nodes connect, emit and disconnect signals, and how methods and properties are
 * reached by name. The tests hang sources and receivers under the fixture's root, connect and
 * emit, then read what happened. Named Probe handlers leave their trace in the journal, one shared
 * list of strings, so its order is the order of delivery; lambdas and typed receivers count in
 * variables of their own. Refused operations are checked through both the returned value and the
 * captured log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.hpp"
#include "probe.hpp"

using namespace engine;

using Signals = SceneFixture;

namespace {

// A node with many signals of its own, so that connecting them all moves the signal list.
class Crowd : public Node {
    VCLASS(Crowd, Node)
public:
    static void bind(ClassBuilder<Crowd>& b) {
        b.signal("poked", {"what"});
        // The signals are other0 to other31, each with no declared arguments; the test below
        // reaches them by building the same names.
        for (int i = 0; i < 32; ++i) b.signal(("other" + std::to_string(i)).c_str());
    }
};
VREGISTER(Crowd)

}  // namespace

TEST_F(Signals, DeliveredInConnectionOrderWithBinds) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* a = root()->add_child(probe("A"));
    Probe* b = root()->add_child(probe("B"));
    // B is connected before A although A entered the tree first, so the journal can tell
    // connection order from tree order.
    ASSERT_EQ(src->connect("poked", b, "on_signal"), Error::OK);
    ASSERT_EQ(src->connect("poked", a, "ping_arg"), Error::OK);
    src->emit_signal("poked", 7);
    EXPECT_EQ(journal(), (std::vector<std::string>{"signal B 7", "ping_arg A 7"}));
    EXPECT_EQ(src->connect("poked", a, "ping_arg"), Error::ERR_ALREADY_IN_USE) << "no double connections";
    // The method name is looked up when connecting, so a misspelt handler fails here and not at
    // the first emission.
    EXPECT_EQ(src->connect("poked", a, "no_such_method"), Error::ERR_METHOD_NOT_FOUND);
}

TEST_F(Signals, ConnectionsMadeDuringEmissionWaitForTheNextOneRemovalsActAtOnce) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* a = root()->add_child(probe("A"));
    Probe* b = root()->add_child(probe("B"));
    int late_calls = 0;
    // This handler is connected ahead of B's, so it runs first and can take B away before its turn
    // in the same emission.
    src->connect_fn("poked", a, [&](const Variant*, int) {
        src->connect_fn("poked", a, [&](const Variant*, int) { ++late_calls; });
        src->disconnect("poked", b, "on_signal");
    });
    src->connect("poked", b, "on_signal");
    src->emit_signal("poked", 1);
    EXPECT_EQ(late_calls, 0);
    EXPECT_TRUE(journal().empty()) << "B was disconnected before its turn";
    // The handler added by the first emission now runs once. The outer handler also runs again and
    // adds another, which must wait in its turn, so the count is 1 and not 2.
    src->emit_signal("poked", 2);
    EXPECT_EQ(late_calls, 1);
}

// Connections and signals are kept in place for quick emission; a handler that adds many of
// both moves them, and the emission in progress must carry on with the right list.
TEST_F(Signals, HandlersMayConnectManyMoreWhileTheEmissionGoesOn) {
    Crowd* src = root()->add_new<Crowd>("Src");
    Probe* b = root()->add_child(probe("B"));
    int late_calls = 0;
    // The source is its own receiver here. During the first emission this handler adds 32
    // connections on the other signals and 8 on the signal being emitted, all before B has been
    // reached.
    src->connect_fn("poked", src, [&](const Variant*, int) {
        for (int i = 0; i < 32; ++i) src->connect_fn("other" + std::to_string(i), src, [](const Variant*, int) {});
        for (int i = 0; i < 8; ++i) src->connect_fn("poked", src, [&](const Variant*, int) { ++late_calls; });
    });
    ASSERT_EQ(src->get_connections().size(), 1u);
    src->connect("poked", b, "on_signal");
    src->emit_signal("poked", 1);
    // B stands after the handler that grew the lists, so its entry shows that the emission found
    // its way back to the remaining connections.
    EXPECT_EQ(journal(), (std::vector<std::string>{"signal B 1"}));
    EXPECT_EQ(late_calls, 0);
    src->emit_signal("other31");
    // The 8 handlers from the first emission run now, while the 8 added during this one wait. That
    // leaves the first handler, B and 16 late ones on the signal.
    src->emit_signal("poked", 2);
    EXPECT_EQ(late_calls, 8);
    EXPECT_EQ(src->get_connection_count("poked"), 2 + 16);
    // Each emission of "poked" added one lambda here. Lambdas from the same source line count as
    // separate connections, unlike a repeated connection by method name, which is refused.
    EXPECT_EQ(src->get_connection_count("other31"), 2);
}

TEST_F(Signals, DisconnectedAutomaticallyWhenEitherSideDies) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* a = root()->add_child(probe("A"));
    src->connect("poked", a, "on_signal");
    EXPECT_TRUE(src->is_connected("poked", a, "on_signal"));
    // The node is destroyed at once, so the source must have dropped the connection by the next
    // line, without waiting for a tick.
    a->free();
    EXPECT_EQ(src->get_connection_count("poked"), 0);
    src->emit_signal("poked", 1);  // must not touch the dead receiver
    EXPECT_TRUE(journal().empty());

    Probe* a2 = root()->add_child(probe("A2"));
    Probe* src2 = root()->add_child(probe("Src2"));
    src2->connect("poked", a2, "on_signal");
    // Now the source dies first. The receiver must forget its side of the connection too, and the
    // test can only show this by using the receiver afterwards without a crash.
    src2->free();  // the receiver keeps working with nothing dangling
    a2->emit_signal("poked", 3);
    SUCCEED();
}

TEST_F(Signals, OneShotDeferredAndNestedEmission) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* a = root()->add_child(probe("A"));
    src->connect("poked", a, "on_signal", {}, CONNECT_ONESHOT);
    src->emit_signal("poked", 1);
    // The one-shot connection went away with the first emission, so this value reaches nobody. The
    // rest of the test can therefore reuse the source without hearing from A.
    src->emit_signal("poked", 2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"signal A 1"}));

    journal().clear();
    Probe* d = root()->add_child(probe("D"));
    src->connect("poked", d, "on_signal", {}, CONNECT_DEFERRED);
    // A deferred handler is not called inside the emission. The argument 5 is kept until the next
    // tick delivers it, which is why the journal is still empty right after this line.
    src->emit_signal("poked", 5);
    EXPECT_TRUE(journal().empty());
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"signal D 5"}));

    // A handler that emits the same signal again (re-entrant emission).
    journal().clear();
    int depth = 0;
    Probe* r = root()->add_child(probe("R"));
    // Emitting 1 calls the handler, which emits 2 and then 3 from inside itself. At 3 the
    // condition is false and the nesting unwinds, so depth ends at 3. Without the bound the
    // recursion would not end.
    r->connect_fn("poked", r, [&](const Variant* args, int) {
        ++depth;
        if (args[0].to_int() < 3) r->emit_signal("poked", args[0].to_int() + 1);
    });
    r->emit_signal("poked", 1);
    EXPECT_EQ(depth, 3);
}

TEST_F(Signals, TypedMemberHandlersTakeTheFirstArguments) {
    // The handlers are plain members with no registration by name; the connection is made through
    // the member pointer.
    struct Receiver : Node {
        void on_two(int64_t a, std::string b) { got = std::to_string(a) + b; }
        void on_none() { ++none; }
        std::string got;
        int none = 0;
    };
    Probe* src = root()->add_child(probe("Src"));
    auto* r = root()->add_child(std::make_unique<Receiver>());
    // The signal carries two values. This handler takes both, converted to its parameter types,
    // while the next one takes none and must still be called.
    src->connect("two", r, &Receiver::on_two);
    src->connect("two", r, &Receiver::on_none);
    src->emit_signal("two", 4, std::string("x"));
    EXPECT_EQ(r->got, "4x");
    EXPECT_EQ(r->none, 1);
}

// A misspelt signal name connects nothing and says which class lacks which signal, whichever
// way the connection is made.
TEST_F(Signals, UndeclaredSignalsAreRefusedByEveryKindOfConnection) {
    struct Receiver : Node {
        void on_poke() { ++calls; }
        int calls = 0;
    };
    Probe* src = root()->add_child(probe("Src"));
    Probe* by_name = root()->add_child(probe("ByName"));
    auto* typed = root()->add_child(std::make_unique<Receiver>());
    int fn_calls = 0;
    struct Case {
        const char* how;
        std::function<bool()> connect;  // true when the call reported success
    };
    // Connecting by method name returns an Error, while the callable and typed forms return a
    // number that is 0 on failure. Each lambda turns its own kind of result into a bool so that
    // one loop can check them all.
    const Case cases[] = {
        {"by name", [&] { return src->connect("pokd", by_name, "on_signal") == Error::OK; }},
        {"callable", [&] { return src->connect_fn("pokd", src, [&](const Variant*, int) { ++fn_calls; }) != 0; }},
        {"typed", [&] { return src->connect("pokd", typed, &Receiver::on_poke) != 0; }},
        {"inherited name misspelt", [&] { return src->connect("tree_exitting", by_name, "on_signal") == Error::OK; }},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the message of one from satisfying the check of the
        // next.
        log::Capture cap;
        EXPECT_FALSE(c.connect()) << c.how;
        EXPECT_TRUE(cap.contains("Probe has no signal \"")) << c.how;
    }
    EXPECT_EQ(src->connect("pokd", by_name, "on_signal"), Error::ERR_DOES_NOT_EXIST);
    EXPECT_TRUE(src->get_connections().empty());
    // Emitting the same misspelt name would run any handler that had been attached in spite of the
    // reported failure.
    src->emit_signal("pokd", 1);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(fn_calls + typed->calls, 0);
    // Inherited signals connect.
    EXPECT_EQ(src->connect("renamed", by_name, "ping"), Error::OK);
}

#ifndef NDEBUG
// Built only when NDEBUG is not defined, so builds that define it do not run this check.
TEST_F(Signals, EmittingAnUndeclaredSignalIsReportedOncePerName) {
    Probe* src = root()->add_child(probe("Src"));
    log::Capture cap;
    src->emit_signal("poked", 1);
    EXPECT_FALSE(cap.contains("has no signal")) << "a declared signal without connections is fine";
    // A name is reported once for its class, so this needs a spelling not yet emitted on a Probe.
    // The refused-connection test uses "pokd", which is a different name.
    src->emit_signal("pokedd", 1);
    EXPECT_TRUE(cap.contains("emit_signal: Probe has no signal \"pokedd\""));
    // The first capture already holds the name, so the silence of the second emission needs a
    // capture of its own.
    log::Capture again;
    src->emit_signal("pokedd", 2);
    EXPECT_FALSE(again.contains("pokedd")) << "once per class and name";
}
#endif

TEST_F(Signals, TypedConnectionsAreSeenAndRemovedByTheirMember) {
    struct Receiver : Node {
        void on_poke() { ++pokes; }
        void on_other() {}
        int pokes = 0;
    };
    Probe* src = root()->add_child(probe("Src"));
    auto* r = root()->add_child(std::make_unique<Receiver>());
    // Same class and same member as the real receiver, but another object, so a match on the
    // member pointer alone would be caught.
    auto* stranger = root()->add_child(std::make_unique<Receiver>());
    ASSERT_NE(src->connect("poked", r, &Receiver::on_poke), 0u);
    // A typed connection is identified by signal, receiver and member together. The three checks
    // after this one change one of them at a time, and each must fail to match.
    EXPECT_TRUE(src->is_connected("poked", r, &Receiver::on_poke));
    EXPECT_FALSE(src->is_connected("poked", r, &Receiver::on_other));
    EXPECT_FALSE(src->is_connected("poked", stranger, &Receiver::on_poke));
    EXPECT_FALSE(src->is_connected("two", r, &Receiver::on_poke));
    src->disconnect("poked", r, &Receiver::on_poke);
    EXPECT_FALSE(src->is_connected("poked", r, &Receiver::on_poke));
    src->emit_signal("poked", 1);
    EXPECT_EQ(r->pokes, 0);
}

TEST_F(Signals, CallByNameChecksArgumentCounts) {
    Probe* a = root()->add_child(probe("A"));
    // The probe's method doubles its argument, so 42 shows that both the argument and the return
    // value pass through the call by name.
    EXPECT_EQ(a->call("ping_arg", 21).to_int(), 42);
    log::Capture cap;
    // Too few arguments give a nil result and a log line. The same holds for an unknown method
    // below, so a caller cannot tell the two apart by the result alone.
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
    // An integer goes in, but the property is a floating-point one, so it reads back as FLOAT and
    // not as the type that was set.
    EXPECT_TRUE(a->set("value", 2));
    EXPECT_EQ(a->value, 2.0);
    EXPECT_EQ(a->get("value").type(), Variant::Type::FLOAT);
    // The part after the colon picks one component, so y becomes 5 while x keeps its 0.
    EXPECT_TRUE(a->set_indexed("offset:y", 5.0));
    EXPECT_EQ(a->offset, Vector2(0, 5));
    EXPECT_EQ(a->get_indexed("offset:y").to_float(), 5.0);
    log::Capture cap;
    EXPECT_FALSE(a->set("nope", 1));
    EXPECT_TRUE(cap.contains("nope"));
}
