/*
 * Checks the text form of Variant values in both directions: var_to_str writes, str_to_var reads,
 * and plain data must return with the same kinds, key order and nesting. Variant's own comparison
 * is too loose for that, so the helpers same and round_trip do the work. Other tests fix the
 * spelling of numbers, list the texts that the reader refuses, and probe its limits on depth and
 * size. parse_vector2_text is a separate reader for the bare (x, y) form.
 */
#include "engine/core/variant_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"

using namespace engine;

namespace {

// Equality that also checks the kind at every level (1 == 1.0 is true for Variant itself).
bool same(const Variant& a, const Variant& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Variant::Type::FLOAT: {
            double x = a.to_float(), y = b.to_float();
            // NaN is unequal even to itself, so two NaNs have to be matched by hand.
            if (std::isnan(x)) return std::isnan(y);
            // 0.0 == -0.0 holds, so the sign bit is compared as well to notice a lost minus.
            return x == y && std::signbit(x) == std::signbit(y);
        }
        case Variant::Type::ARRAY: {
            Array x = a.to_array(), y = b.to_array();
            if (x.size() != y.size()) return false;
            for (int64_t i = 0; i < x.size(); ++i)
                if (!same(x[i], y[i])) return false;
            return true;
        }
        case Variant::Type::DICTIONARY: {
            auto& x = a.to_dictionary().entries();
            auto y = b.to_dictionary();
            if (x.size() != y.entries().size()) return false;
            // Entries are compared by position, so a dictionary that came back in another order
            // counts as different.
            for (size_t i = 0; i < x.size(); ++i)
                if (!same(x[i].first, y.entries()[i].first) || !same(x[i].second, y.entries()[i].second)) return false;
            return true;
        }
        default: return a == b;
    }
}

// A failed read is recorded without stopping the test, and the message shows the written text
// along with the reader's complaint.
Variant round_trip(const Variant& v) {
    Variant back;
    VariantTextError err;
    EXPECT_EQ(str_to_var(var_to_str(v), back, &err), Error::OK) << var_to_str(v) << ": " << err.message;
    return back;
}

}  // namespace

TEST(VariantText, EveryPlainKindRoundTripsWithItsKind) {
    const double inf = std::numeric_limits<double>::infinity();
    // The list goes to the edges of each kind: 5e-324 is the smallest positive double and the next
    // value the lowest finite one. The NUL is added as its own string because it would end the
    // literal.
    const Variant cases[] = {
        Variant(),
        true,
        false,
        0,
        -7,
        int64_t(INT64_MAX),
        int64_t(INT64_MIN),
        0.0,
        -0.0,
        12.0,
        37.5,
        0.1,
        1e20,
        5e-324,
        -1.7976931348623157e308,
        inf,
        -inf,
        std::numeric_limits<double>::quiet_NaN(),
        "",
        "plain",
        "quote \" backslash \\ newline \n tab \t cr \r nul " + std::string(1, '\0') + " del \x7f",
        "UTF-8: Grüße, 漢字, 🎈",
        std::string("\xff\xfe broken UTF-8 \xc3"),
        Vector2(1.5, -2),
        Vector2(0.1, 1e300),
        Rect2(0, -1, 8.25, 1e-9),
        Color(1, 0.5f, 0.1f, 0.3f),
        Color(10, 2, -1, 0),
        Array(),
        Dictionary(),
    };
    for (const Variant& v : cases) {
        Variant back = round_trip(v);
        EXPECT_TRUE(same(v, back)) << var_to_str(v) << " came back as " << var_to_str(back);
    }
}

TEST(VariantText, WholeFloatsStayFloatsAndIntsStayInts) {
    struct Case {
        Variant v;
        const char* text;
    };
    // A whole float keeps a .0 even in front of an exponent, as in 1.0e+20; without that mark 12.0
    // would read back as the integer 12. Vector components are written as floats too.
    const Case cases[] = {
        {0.0, "0.0"},   {12.0, "12.0"},    {-0.0, "-0.0"},
        {37.5, "37.5"}, {1e20, "1.0e+20"}, {1.5e-300, "1.5e-300"},
        {12, "12"},     {-3, "-3"},        {Vector2(1, 2), "Vector2(1.0, 2.0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(var_to_str(c.v), c.text);
    Variant v;
    // A point or an exponent alone makes a float, so 1e0 is one while 1 stays an integer.
    ASSERT_EQ(str_to_var("[1, 1.0, 1e0]", v), Error::OK);
    Array a = v.to_array();
    EXPECT_EQ(a[0].type(), Variant::Type::INT);
    EXPECT_EQ(a[1].type(), Variant::Type::FLOAT);
    EXPECT_EQ(a[2].type(), Variant::Type::FLOAT);
}

TEST(VariantText, SaveShapedDictionaryKeepsKeyKindsOrderAndNesting) {
    Dictionary backpack;
    backpack.set(3, Array{"actors/objects/Stone", Dictionary{{"hp", 2}}});
    backpack.set(1, Array{"actors/objects/Key", Dictionary()});
    // The text "1" and the integer 1 are different keys, so the backpack must come back with three
    // entries.
    backpack.set("1", "text key beside int key");
    Dictionary save;
    save.set("gameversion", "0.1.0");
    save.set("quests", Dictionary{{"mainquest", "activate_dfs"}, {"mrrazezari", 0}, {"rainbowcolor", Array{0, 0, 0}}});
    save.set("backpack", backpack);
    // This key only looks like a vector and must stay text, whereas the next entry has a real
    // Vector2 as its key.
    save.set("elevators", Dictionary{{"e_(10, -4.5)", Vector2(10, -4.5)}});
    save.set(Vector2(1, 2), Color(0, 0, 0, 1));
    save.set("playtime", 0.0);
    save.set("max_health", 4);
    save.set("save_datetime", Dictionary());
    // Erasing gives up the first place, so the key set again goes to the end, and the text form
    // has to keep it there.
    save.erase("gameversion");
    save.set("gameversion", "re-added goes last");

    Variant back = round_trip(save);
    EXPECT_TRUE(same(save, back)) << var_to_str(back);
    Dictionary b = back.to_dictionary();
    EXPECT_EQ(b.keys().back(), Variant("gameversion"));
    Dictionary bp = b.get("backpack").to_dictionary();
    EXPECT_EQ(bp.size(), 3);
    EXPECT_EQ(bp.get("1"), Variant("text key beside int key"));
    EXPECT_EQ(bp.keys()[0].type(), Variant::Type::INT);
    EXPECT_EQ(b.get("playtime").type(), Variant::Type::FLOAT);
    EXPECT_EQ(b.get("max_health").type(), Variant::Type::INT);
}

TEST(VariantText, ReaderRefusesEverythingButPlainData) {
    // Names of objects and resources are refused even inside lists and dictionaries. Words are
    // matched exactly, so True and infinity fail, trailing commas are errors, and nothing may
    // follow a complete value. Numbers out of range, such as the 20-digit integer and 1e999, are
    // refused instead of becoming a rounded float or infinity.
    const char* bad[] = {
        "",
        "   ",
        "Object(Node, \"script\": \"res://evil\")",
        "Resource(\"res://x\")",
        "ExtResource(1)",
        "SubResource(\"a\")",
        "NodePath(\"..\")",
        "undefined",
        "True",
        "nil",
        "Vector2(1)",
        "Vector2(1, 2, 3)",
        "Vector2(\"a\", 1)",
        "Color(1, 2, 3)",
        "[1, 2",
        "[1,, 2]",
        "[1, 2,]",
        "{1 2}",
        "{\"a\": }",
        "{\"a\": 1,}",
        "\"unterminated",
        "\"bad escape \\q\"",
        "\"\\u12\"",
        "1 2",
        "12abc",
        "1.2.3",
        "--1",
        "+1",
        "1e",
        "99999999999999999999",
        "1e999",
        "infinity",
        "nanx",
        "{} trailing",
        "[Object(Node)]",
        "{\"k\": Resource(\"res://a\")}",
    };
    for (const char* text : bad) {
        // Starting from 123 shows that a refused text resets the output to nil.
        Variant out = 123;
        VariantTextError err;
        EXPECT_NE(str_to_var(text, out, &err), Error::OK) << text;
        EXPECT_TRUE(out.is_nil()) << text;
        EXPECT_FALSE(err.message.empty()) << text;
    }
}

TEST(VariantText, HostileNestingAndSizeAreRefusedCleanly) {
    Variant out;
    // A reader that recursed for each of these brackets could exhaust the stack; the depth limit
    // has to stop it with an ordinary error.
    std::string deep(100000, '[');
    EXPECT_EQ(str_to_var(deep, out), Error::ERR_PARSE_ERROR);
    // Exactly the maximum depth is still accepted, so the limit is inclusive.
    std::string ok_depth = std::string(VARIANT_TEXT_MAX_DEPTH, '[') + std::string(VARIANT_TEXT_MAX_DEPTH, ']');
    EXPECT_EQ(str_to_var(ok_depth, out), Error::OK);

    // One byte over the limit gives ERR_INVALID_DATA rather than a parse error, which keeps
    // oversized text apart from malformed text.
    std::string huge(VARIANT_TEXT_MAX_SIZE + 1, ' ');
    EXPECT_EQ(str_to_var(huge, out), Error::ERR_INVALID_DATA);

    VariantTextError err;
    EXPECT_EQ(str_to_var("{\n\"a\": 1,\n\"b\": Object()\n}", out, &err), Error::ERR_PARSE_ERROR);
    // Lines count from 1, and the refused Object() stands after two line breaks.
    EXPECT_EQ(err.line, 3);
}

TEST(VariantText, ObjectsAndSelfHoldingContainersWriteAsNull) {
    log::Capture capture;
    Array self;
    self.append(1);
    // The array now contains itself, so writing it has no natural end. The writer must stop at its
    // nesting limit, log that, and still produce text that the reader accepts.
    self.append(self);
    std::string text = var_to_str(self);
    Variant back;
    EXPECT_EQ(str_to_var(text, back), Error::OK);
    EXPECT_TRUE(capture.contains("nesting"));
    EXPECT_EQ(var_to_str(Variant(ObjectRef{ObjectID{5}})), "null");
    self.clear();  // breaks the reference cycle so the test leaks nothing
}

TEST(VariantText, Vector2PlainTextParsesBack) {
    struct Case {
        const char* text;
        bool ok;
        Vector2 v;
    };
    // The parentheses and exactly two numbers are required, while spaces around them are optional
    // and exponents are allowed.
    const Case cases[] = {
        {"(10, -4.5)", true, {10, -4.5}},
        {"(0,0)", true, {0, 0}},
        {" (1e3, 2) ", true, {1000, 2}},
        {"(1, 2, 3)", false, {}},
        {"1, 2", false, {}},
        {"(a, 2)", false, {}},
        {"()", false, {}},
    };
    for (const auto& c : cases) {
        // The start value of -9 exposes a success that wrote nothing. For refused texts only the
        // result is checked, so these cases do not fix what v holds afterwards.
        Vector2 v{-9, -9};
        EXPECT_EQ(parse_vector2_text(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.v) << c.text;
        }
    }
    Vector2 p{37.5, -12};
    Vector2 back;
    // The general to_string form of a vector must be readable here, so a vector printed as plain
    // text can be recovered.
    ASSERT_TRUE(parse_vector2_text(Variant(p).to_string(), back));
    EXPECT_EQ(back, p);
}
