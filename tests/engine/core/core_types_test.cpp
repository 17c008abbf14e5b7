/*
 * Pins down the basic value types and helpers: Variant with its shared Array and Dictionary,
 * vectors, rectangles, transforms, colors and strings. The tests keep no state between them. Many
 * run a table of inputs and expected results through one loop and stream the input or row number
 * into the failure message, so a new case is usually just a new row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/strings.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"

using namespace engine;

TEST(CoreVariant, IntAndFloatAreDistinctKindsButEqualByValue) {
    Variant i = 1, f = 1.0;
    EXPECT_EQ(i.type(), Variant::Type::INT);
    EXPECT_EQ(f.type(), Variant::Type::FLOAT);
    EXPECT_EQ(i, f);
    EXPECT_EQ(Variant(Array{1, 2.5}), Variant(Array{1.0, 2.5}));
    EXPECT_NE(Variant(1), Variant(true));
    EXPECT_NE(Variant(1), Variant("1"));
    EXPECT_NE(Variant(0), Variant());
    // Equal values must hash alike, or a hashed lookup with 1.0 could miss an entry stored under
    // 1.
    EXPECT_EQ(std::hash<Variant>{}(i), std::hash<Variant>{}(f));
    struct Case {
        Variant v;
        int64_t as_int;
        double as_float;
        bool truthy;
    };
    // Fractions are cut toward zero, so -2.9 gives -2. Numbers beyond the int64 range stop at its
    // ends, while 9.21e18 lies just below the upper end and must convert exactly. NaN turns into 0
    // as an integer but still counts as true.
    const Case cases[] = {
        {2.9, 2, 2.9, true},
        {-2.9, -2, -2.9, true},
        {0.0, 0, 0.0, false},
        {true, 1, 1.0, true},
        {"12", 12, 12.0, true},
        {"", 0, 0.0, false},
        {Variant(), 0, 0.0, false},
        {Array(), 0, 0.0, false},
        {std::numeric_limits<double>::quiet_NaN(), 0, std::nan(""), true},
        {1e30, INT64_MAX, 1e30, true},
        {-1e30, INT64_MIN, -1e30, true},
        {9.21e18, 9210000000000000000, 9.21e18, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.to_int(), c.as_int) << c.v.to_string();
        // NaN never equals itself, so its row skips the float comparison.
        if (!std::isnan(c.as_float)) {
            EXPECT_EQ(c.v.to_float(), c.as_float) << c.v.to_string();
        }
        EXPECT_EQ(c.v.booleanize(), c.truthy) << c.v.to_string();
    }
}

TEST(CoreVariant, ContainersShareUntilDuplicated) {
    Dictionary save;
    save.set("quests", Dictionary{{"rainbowcolor", Array{0, 0, 0}}});
    Variant held = save;  // a second holder of the same dictionary
    // These are handles to the same storage, not copies, which is why the change made through them
    // below shows up in save.
    Dictionary quests = held.to_dictionary().get("quests").to_dictionary();
    quests.get("rainbowcolor").to_array().set(1, 1);
    EXPECT_EQ(save.get("quests").to_dictionary().get("rainbowcolor"), Variant(Array{0, 1, 0}));

    // The shallow copy has its own top level but shares the nested quests dictionary; the deep
    // copy shares neither. The key added to quests afterwards therefore appears in shallow and not
    // in deep, while a new top-level key in shallow stays out of save.
    Dictionary shallow = save.duplicate(false), deep = save.duplicate(true);
    quests.set("mainquest", "rescue_MNT");
    EXPECT_TRUE(shallow.get("quests").to_dictionary().has("mainquest"));
    EXPECT_FALSE(deep.get("quests").to_dictionary().has("mainquest"));
    shallow.set("new", 1);
    EXPECT_FALSE(save.has("new"));

    // clear() empties in place: every holder sees it.
    Dictionary temp{{"spawn", true}};
    Dictionary old = temp;
    temp.clear();
    EXPECT_TRUE(old.empty());
    Array a{1, 2}, b = a;
    a.clear();
    EXPECT_TRUE(b.empty());
}

TEST(CoreVariant, DictionaryKeepsOrderAndKeyKinds) {
    Dictionary d;
    d.set("b", 1);
    // INT 1 and the text "1" are separate keys, unlike 1 and 1.0, which compare equal as Variants.
    d.set(1, "int key");
    d.set("1", "text key");
    d.set(Vector2(1, 2), "vector key");
    d.set("a", 2);
    EXPECT_EQ(d.size(), 5);
    EXPECT_EQ(d.get(1), Variant("int key"));
    EXPECT_EQ(d.get("1"), Variant("text key"));
    EXPECT_EQ(d.get(Vector2(1, 2)), Variant("vector key"));
    EXPECT_EQ(d.get("missing", -1), Variant(-1));

    EXPECT_TRUE(d.erase("b"));
    EXPECT_FALSE(d.erase("b"));
    d.set("b", 3);  // back in, at the end
    d.set("a", 4);  // an existing key keeps its place
    // Erasing b leaves 1, "1", the vector and a. Setting b again appends it, and setting a only
    // replaces its value, so the values end in 4, 3.
    EXPECT_EQ(d.keys(), (Array{1, "1", Vector2(1, 2), "a", "b"}));
    EXPECT_EQ(d.values(), (Array{"int key", "text key", "vector key", 4, 3}));
    EXPECT_EQ(d.get(Vector2(1, 2)), Variant("vector key"));  // lookups still right after the erase

    Dictionary other{{"a", 99}, {"c", 5}};
    // Without the second argument a merge only adds missing keys: a stays 4 and c arrives. With
    // true, the incoming 99 replaces it.
    d.merge(other);
    EXPECT_EQ(d.get("a"), Variant(4));
    EXPECT_EQ(d.get("c"), Variant(5));
    d.merge(other, true);
    EXPECT_EQ(d.get("a"), Variant(99));
    // Dictionary equality ignores insertion order and compares numbers by value, so 2 matches 2.0.
    EXPECT_EQ(Variant(Dictionary{{"x", 1}, {"y", 2}}), Variant(Dictionary{{"y", 2.0}, {"x", 1}}));
}

TEST(CoreVariant, ArrayOperations) {
    Array a{3, 1, 2};
    a.push_front(0);
    a.append(5);
    // Before this call the array is 0, 3, 1, 2, 5. The 9 goes in front of the element at index 2
    // and pushes the rest back.
    a.insert(2, 9);
    EXPECT_EQ(a, (Array{0, 3, 9, 1, 2, 5}));
    EXPECT_EQ(a.pop_front(), Variant(0));
    EXPECT_EQ(a.pop_back(), Variant(5));
    // erase takes a value and remove takes an index. From 3, 9, 1, 2 the first drops the 9, and
    // the second drops the 3 at index 0.
    a.erase(9);
    a.remove(0);
    EXPECT_EQ(a, (Array{1, 2}));
    EXPECT_EQ(a.find(2.0), 1);
    EXPECT_TRUE(a.has(1.0));
    // A negative index counts from the end, and an index past the end gives nil instead of
    // failing. Popping an empty array does the same.
    EXPECT_EQ(a.get(-1), Variant(2));
    EXPECT_TRUE(a.get(7).is_nil());
    Array empty;
    EXPECT_TRUE(empty.pop_front().is_nil());
    EXPECT_TRUE(empty.back().is_nil());

    Array mixed{"b", 2.5, "a", 1, Variant(), true};
    mixed.sort();
    // Different kinds sort in a fixed order: nil, bool, numbers, then text. INT and FLOAT share
    // one group and are ordered by value.
    EXPECT_EQ(mixed, (Array{Variant(), true, 1, 2.5, "a", "b"}));
    Array pairs{Array{2, "x"}, Array{1, "y"}, Array{2, "z"}};
    pairs.sort_custom([](const Variant& l, const Variant& r) { return l.to_array()[0] < r.to_array()[0]; });
    EXPECT_EQ(pairs, (Array{Array{1, "y"}, Array{2, "x"}, Array{2, "z"}}));  // stable
}

TEST(CoreVariant, TextForms) {
    struct Case {
        Variant v;
        const char* text;
    };
    // This text is for display and does not keep the kind: FLOAT 12.0 and INT 12 both print as 12,
    // whereas ConfigFile writes 1.0 with its point. Strings inside containers get no quotes.
    const Case cases[] = {
        {37.5, "37.5"},
        {12.0, "12"},
        {12, "12"},
        {-0.25, "-0.25"},
        {0.1, "0.1"},
        {1e21, "1e+21"},
        {Vector2(10, -4.5), "(10, -4.5)"},
        {Vector2(0.1, 3), "(0.1, 3)"},
        {true, "True"},
        {Variant(), "Null"},
        {Array{1, "a", Vector2(1, 2)}, "[1, a, (1, 2)]"},
        {Dictionary{{"k", 1.5}}, "{k:1.5}"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.to_string(), c.text);
}

TEST(CoreMath, VectorRules) {
    // A zero vector has no direction, so it comes back unchanged instead of being divided by its
    // zero length.
    EXPECT_EQ(Vector2().normalized(), Vector2());
    EXPECT_EQ(Vector2(3, 4).normalized(), Vector2(0.6, 0.8));
    // Moving right and down into a floor whose normal points up.
    Vector2 v{3, 4}, up{0, -1};
    // The dot product of v and up is -4. Taking that part away once gives the slide (3, 0), and
    // taking it away twice gives the bounce (3, -4). reflect is the bounce negated, so the two are
    // easy to mix up.
    EXPECT_EQ(v.bounce(up), Vector2(3, -4));
    EXPECT_EQ(v.reflect(up), Vector2(-3, 4));
    EXPECT_EQ(v.slide(up), Vector2(3, 0));
    EXPECT_NEAR(Vector2(0, 1).angle(), math::PI / 2, 1e-12);
    EXPECT_NEAR(Vector2(1, 0).angle_to(Vector2(0, 1)), math::PI / 2, 1e-12);
    EXPECT_TRUE(Vector2(1, 0).rotated(math::PI / 2).is_equal_approx(Vector2(0, 1)));
    // Each axis goes to the nearest multiple: 7 / 5 is 1.4 and rounds to 1, while -3 / 5 is -0.6
    // and rounds to -1.
    EXPECT_EQ(Vector2(7, -3).snapped(Vector2(5, 5)), Vector2(5, -5));
    EXPECT_EQ(Vector2(2, 2).project(Vector2()), Vector2());
}

TEST(CoreMath, RectEdges) {
    Rect2 r{0, 0, 10, 10};
    struct Point {
        Vector2 p;
        bool inside;
    };
    // The left and top edges belong to the rectangle, the right and bottom edges do not, so a
    // point on the border of two adjoining rectangles lies in just one.
    const Point points[] = {
        {{0, 0}, true}, {{9.999, 5}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.001, 5}, false}};
    for (const auto& c : points) EXPECT_EQ(r.has_point(c.p), c.inside) << c.p.x << "," << c.p.y;
    struct Other {
        Rect2 o;
        bool hits;
    };
    // Sharing only an edge or a corner is no hit, but a rectangle lying wholly inside is.
    const Other others[] = {{{10, 0, 5, 5}, false},
                            {{0, 10, 5, 5}, false},
                            {{9.5, 9.5, 5, 5}, true},
                            {{-5, -5, 5, 5}, false},
                            {{2, 2, 1, 1}, true}};
    for (const auto& c : others) EXPECT_EQ(r.intersects(c.o), c.hits) << c.o.position.x << "," << c.o.position.y;
    // Neighbouring rooms touch; grown by 2 they overlap.
    EXPECT_TRUE(r.grow(2).intersects(Rect2{10, 0, 10, 10}));
    // The union runs from x 0 to 21 and from y -5 to 10, hence the size 21 by 15.
    EXPECT_EQ(r.merge(Rect2{20, -5, 1, 1}), Rect2(0, -5, 21, 15));
    EXPECT_EQ(r.end(), Vector2(10, 10));
}

TEST(CoreMath, ScalarHelpers) {
    struct Case {
        double got, want;
    };
    // Wrapping never gives a negative result, and wrapi leaves out its upper bound. lerp_angle
    // takes the short way across zero, so halfway from 350 to 10 degrees is 360, not 180. -80 dB
    // must give true silence, although the plain formula would leave 0.0001, well above the
    // tolerance used below.
    const Case cases[] = {
        {math::lerp(2, 4, 0.25), 2.5},
        {math::fposmod(-1, 8), 7},
        {math::fposmod(17, 8), 1},
        {double(math::wrapi(-1, 0, 8)), 7},
        {double(math::wrapi(9, 0, 8)), 1},
        {math::smoothstep(0, 1, 0.5), 0.5},
        {math::smoothstep(0, 1, 2), 1},
        {math::stepify(7.3, 0.5), 7.5},
        {math::lerp_angle(math::deg2rad(350), math::deg2rad(10), 0.5), math::deg2rad(360)},
        {math::db2linear(0), 1},
        {math::db2linear(-80), 0},
        {double(int64_t(8 + (-100.0) / 45)), 5},  // orientation from an angle truncates toward zero
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_NEAR(cases[i].got, cases[i].want, 1e-9) << "case " << i;
}

TEST(CoreMath, TransformComposesAndInverts) {
    Transform2D parent = Transform2D::make(math::PI / 2, {100, 0}, {2, 2});
    Transform2D child = Transform2D::make(0, {10, 0});
    Transform2D global = parent * child;
    // The child origin (10, 0) is scaled to (20, 0), turned a quarter to (0, 20) and then moved by
    // the parent to (100, 20).
    EXPECT_TRUE(global.xform(Vector2()).is_equal_approx(Vector2(100, 20)));
    EXPECT_TRUE(global.affine_inverse().xform(Vector2(100, 20)).is_equal_approx(Vector2()));
    EXPECT_NEAR(global.get_rotation(), math::PI / 2, 1e-12);
    EXPECT_TRUE(global.get_scale().is_equal_approx(Vector2(2, 2)));
    // basis_xform leaves out the translation, as a direction needs: (1, 0) is only scaled and
    // turned.
    EXPECT_TRUE(parent.basis_xform(Vector2(1, 0)).is_equal_approx(Vector2(0, 2)));
}

TEST(CoreColor, ParseUnclampedAndHex) {
    struct Case {
        const char* text;
        bool ok;
        Color c;
    };
    // The hash sign is optional, three digits are short for six, and with eight digits the last
    // pair is alpha. A five-digit text fits no form and is refused.
    const Case cases[] = {{"#ff0000", true, {1, 0, 0}}, {"00ff00", true, {0, 1, 0}},
                          {"white", true, {1, 1, 1}},   {"#0000ff80", true, {0, 0, 1, 128 / 255.f}},
                          {"#f00", true, {1, 0, 0}},    {"nonsense", false, {}},
                          {"#12345", false, {}}};
    for (const auto& c : cases) {
        auto got = Color::parse(c.text);
        // ASSERT rather than EXPECT, because the value is dereferenced below and must exist by
        // then.
        ASSERT_EQ(got.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*got, c.c) << c.text;
        }
    }
    Color bright = Color(1, 1, 1) * 2.f;
    // Scaling touches alpha too and does not clamp, so values above 1 survive in memory.
    EXPECT_EQ(bright, Color(2, 2, 2, 2));
    // Clamping happens only when the hex text is made: 2 becomes ff, -1 becomes 00, and 0.5 is
    // rounded up to 80.
    EXPECT_EQ(Color(2, 0.5f, -1).to_html(), "ff8000");
    EXPECT_EQ(Color(0, 0, 0).lerp(Color(1, 1, 1), 0.5f), Color(0.5f, 0.5f, 0.5f));
}

TEST(CoreStrings, HelpersTheGameUses) {
    struct Glob {
        const char* s;
        const char* pattern;
        bool exact, nocase;
    };
    // match respects case and matchn ignores it. A question mark needs exactly one character, and
    // an empty pattern does not match x. For "abcb" against "*b" the matcher has to move on past
    // the first b to reach the one at the end.
    const Glob globs[] = {
        {"BigPinata2", "*pinata*", false, true},
        {"pinata", "*pinata*", true, true},
        {"Boat_01", "*Boat*", true, true},
        {"WispQueen", "*WispQueen*", true, true},
        {"abc", "a?c", true, true},
        {"ac", "a?c", false, false},
        {"", "*", true, true},
        {"x", "", false, false},
        {"aXbXc", "a*b*c", true, true},
        {"abcb", "*b", true, true},
    };
    for (const auto& g : globs) {
        EXPECT_EQ(str::match(g.s, g.pattern), g.exact) << g.s << " ~ " << g.pattern;
        EXPECT_EQ(str::matchn(g.s, g.pattern), g.nocase) << g.s << " ~ " << g.pattern;
    }
    struct Pad {
        int64_t v;
        int digits;
        const char* text;
    };
    // The digit count leaves out the sign, and longer numbers are never cut. INT64_MIN is included
    // because its positive counterpart does not fit in int64_t.
    const Pad pads[] = {{7, 2, "07"},    {12, 2, "12"}, {123, 2, "123"},
                        {-5, 3, "-005"}, {0, 0, "0"},   {INT64_MIN, 2, "-9223372036854775808"}};
    for (const auto& p : pads) EXPECT_EQ(str::pad_zeros(p.v, p.digits), p.text);

    // Encoding works on UTF-8 bytes, so é becomes two escapes, while the tilde stays as it is.
    EXPECT_EQ(str::percent_encode("a b&c=d/é~"), "a%20b%26c%3Dd%2F%C3%A9~");
    EXPECT_EQ(str::percent_decode(str::percent_encode("a b&c=d/é~")), "a b&c=d/é~");
    // Blank lines are dropped, and a carriage return does not stay on the end of a line.
    EXPECT_EQ(str::split_lines("one\r\n\ntwo\n"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(str::split("a,,b", ",", false), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(str::replacen("Press [ACTION] or [action]", "[action]", "E"), "Press E or E");
    EXPECT_EQ(str::format1("LTM_%s.png", "03"), "LTM_03.png");
    EXPECT_EQ(str::get_basename("actors/objects/Stone.json"), "Stone");
    EXPECT_EQ(str::get_basename("actors/objects/Stone"), "Stone");
    EXPECT_EQ(str::get_extension("sounds/hit.wav"), "wav");
    EXPECT_EQ(str::get_base_dir("actors/objects/Stone"), "actors/objects");
    // Counts characters, not bytes: this text takes seven bytes in UTF-8.
    EXPECT_EQ(str::length("Grüße"), 5);
    EXPECT_TRUE(str::less_by_codes("B", "a"));

    struct Num {
        const char* text;
        bool is_int, is_float;
    };
    // One sign at most and outer spaces are accepted; trailing letters are not. An exponent makes
    // a number valid only as a float.
    const Num nums[] = {{"12", true, true},      {"-3", true, true},    {"+4", true, true}, {"1.5", false, true},
                        {"+-5", false, false},   {"-+5", false, false}, {"", false, false}, {"1e3", false, true},
                        {"12abc", false, false}, {" 7 ", true, true}};
    for (const auto& n : nums) {
        EXPECT_EQ(str::is_valid_integer(n.text), n.is_int) << n.text;
        EXPECT_EQ(str::is_valid_float(n.text), n.is_float) << n.text;
    }
}
