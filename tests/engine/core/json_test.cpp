/*
 * Pins down the JSON reader and writer at their edges: number kinds, key order, repeated keys,
 * refused texts with their line, and the exact printed form. parse_object demands an object at the
 * top and fills a Dictionary, while parse accepts a value into a Variant. The last test feeds
 * printed text back to the reader to show that escapes survive.
 */
#include "engine/core/json.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

TEST(Json, ObjectsKeepFileOrderAndNumbersArriveAsFloats) {
    Dictionary d;
    ASSERT_EQ(json::parse_object(R"({"ROOMS": {"ISL_Start": {"music": "calm", "darkness": 0},
        "FRST_A": {"weather": null}, "CR_Top": {}}, "NPCS": {"Hedgehog": {"max_health": 4, "fraction": -1.5}},
        "big": 18446744073709551615, "list": [1, true, "x", [], {}]})",
                                 d),
              Error::OK);
    Dictionary rooms = d.get("ROOMS").to_dictionary();
    EXPECT_EQ(rooms.keys(), (Array{"ISL_Start", "FRST_A", "CR_Top"}));
    // The default of 1 tells a stored null from a missing key: weather is present, so nil comes
    // back instead of 1.
    EXPECT_TRUE(rooms.get("FRST_A").to_dictionary().get("weather", 1).is_nil());
    Dictionary npc = d.get("NPCS").to_dictionary().get("Hedgehog").to_dictionary();
    EXPECT_EQ(npc.get("max_health").type(), Variant::Type::FLOAT);
    // Variant compares 4.0 and 4 as equal, which is why the kind needs its own check above.
    EXPECT_EQ(npc.get("max_health"), Variant(4));
    // The number is 2^64 - 1, too large for int64_t, and still has to be read as a float.
    EXPECT_EQ(d.get("big").type(), Variant::Type::FLOAT);
    Array list = d.get("list").to_array();
    EXPECT_EQ(list[0].type(), Variant::Type::FLOAT);
    EXPECT_EQ(list[1], Variant(true));
    EXPECT_EQ(list[2], Variant("x"));

    Dictionary dup;
    ASSERT_EQ(json::parse_object(R"({"a": 1, "b": 2, "a": 3})", dup), Error::OK);
    // A repeated key keeps its first place but takes its last value, so a stays ahead of b and
    // holds 3.
    EXPECT_EQ(dup.keys(), (Array{"a", "b"}));
    EXPECT_EQ(dup.get("a"), Variant(3));
}

TEST(Json, BadTextsGiveAnEmptyDictionaryAnErrorAndALine) {
    struct Case {
        std::string text;
        Error err;
        int line;
    };
    // Malformed text gives ERR_PARSE_ERROR; well-formed JSON without an object at the top gives
    // ERR_INVALID_DATA. The 300 nested lists are balanced, so depth alone makes them fail.
    const Case cases[] = {
        {"", Error::ERR_PARSE_ERROR, 1},
        {"  \n ", Error::ERR_PARSE_ERROR, 1},
        {"{\n\"a\": 1,\n\"b\": }\n", Error::ERR_PARSE_ERROR, 3},
        {"{\"a\": 1} trailing", Error::ERR_PARSE_ERROR, 1},
        {"{\"a\": 1e400}", Error::ERR_PARSE_ERROR, 1},
        {"{\"a\": \"\xff\"}", Error::ERR_PARSE_ERROR, 1},
        {"[1, 2]", Error::ERR_INVALID_DATA, 1},
        {"\"text\"", Error::ERR_INVALID_DATA, 1},
        {"12", Error::ERR_INVALID_DATA, 1},
        {std::string(100000, '['), Error::ERR_PARSE_ERROR, 1},
        {"{\"a\":" + std::string(300, '[') + std::string(300, ']') + "}", Error::ERR_PARSE_ERROR, 1},
    };
    for (const auto& c : cases) {
        // The stale entry shows that a failed parse empties the output.
        Dictionary d{{"stale", 1}};
        json::ParseError err;
        EXPECT_EQ(json::parse_object(c.text, d, &err), c.err) << c.text.substr(0, 40);
        EXPECT_TRUE(d.empty());
        EXPECT_EQ(err.line, c.line) << c.text.substr(0, 40) << ": " << err.message;
        EXPECT_FALSE(err.message.empty());
    }
}

TEST(Json, PrintsCompactWithIntsFloatsAndVectorText) {
    Dictionary d;
    d.set("int", 12);
    d.set("whole", 12.0);
    d.set("half", 37.5);
    d.set("pos", Vector2(10, -4.5));
    d.set("text", "a \"q\" \\ \n\x01 ü");
    // The integer key is printed as text, and infinity, which JSON cannot express, becomes null.
    // The invalid byte set below turns into U+FFFD.
    d.set(3, Array{Variant(), false, std::numeric_limits<double>::infinity()});
    d.set("broken", std::string("\xff"));
    std::string text = json::print(d);
    EXPECT_EQ(
        text,
        "{\"int\":12,\"whole\":12,\"half\":37.5,\"pos\":\"(10, -4.5)\",\"text\":\"a \\\"q\\\" \\\\ \\n\\u0001 ü\","
        "\"3\":[null,false,null],\"broken\":\"\xef\xbf\xbd\"}");
    Variant back;
    ASSERT_EQ(json::parse(text, back), Error::OK);
    EXPECT_EQ(back.to_dictionary().get("text"), d.get("text"));
}
