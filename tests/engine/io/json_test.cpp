/*
 * Checks JsonUtility's text format and reading rules on nested records, a Vector3 and plain
 * values. The writing tests compare whole strings, so member order, spacing and number form are
 * all fixed by them. The reading tests separate two outcomes: a bad member costs only that member,
 * while unusable text or a wrong top-level kind gives nullopt and a log line. There is no fixture
 * here, so tests that look at the log clear it first.
 */
#include "engine/io/json.h"

#include <map>

#include "io_test_support.h"

namespace jsontest {

struct Cell {
    int x = 0;
    int y = 0;
};
// Members are written in the order listed here, which the expected texts below rely on.
KILN_JSON_RECORD(Cell, x, y)

struct Placed {
    std::string modelName;
    bool selectedState = false;
    int positionState = 0;
    float baseShrinkScale = 0;
    float baseHeight = 0;
    Cell startIndex;
};
KILN_JSON_RECORD(Placed, modelName, selectedState, positionState, baseShrinkScale, baseHeight, startIndex)

struct PlacedList {
    // A default other than 0 lets the reading test tell a parsed 0 from a member left alone.
    int currentGameState = 2;
    std::vector<Placed> placingModelList;
    std::vector<float> weights;
};
KILN_JSON_RECORD(PlacedList, currentGameState, placingModelList, weights)

}  // namespace jsontest

namespace engine {
namespace {

using jsontest::Cell;
using jsontest::Placed;
using jsontest::PlacedList;

PlacedList Sample() {
    PlacedList list;
    list.currentGameState = 2;
    list.placingModelList.push_back({"cat", false, 1, 0.1f, 1.0f, {3, 4}});
    // The quotes and the newline must be escaped in the text, while the non-ASCII character is
    // expected as raw UTF-8.
    list.placingModelList.push_back({"\"dog\"\n中", true, 0, 0.35f, 12.75f, {0, 0}});
    return list;
}

TEST(Json, PrettyRecordTextMatchesTheEngineLayoutExactly) {
    // Four spaces per level, an empty array as [] on one line, and no newline at the end.
    const std::string expected =
        "{\n"
        "    \"currentGameState\": 2,\n"
        "    \"placingModelList\": [\n"
        "        {\n"
        "            \"modelName\": \"cat\",\n"
        "            \"selectedState\": false,\n"
        "            \"positionState\": 1,\n"
        "            \"baseShrinkScale\": 0.1,\n"
        "            \"baseHeight\": 1.0,\n"
        "            \"startIndex\": {\n"
        "                \"x\": 3,\n"
        "                \"y\": 4\n"
        "            }\n"
        "        },\n"
        "        {\n"
        "            \"modelName\": \"\\\"dog\\\"\\n中\",\n"
        "            \"selectedState\": true,\n"
        "            \"positionState\": 0,\n"
        "            \"baseShrinkScale\": 0.35,\n"
        "            \"baseHeight\": 12.75,\n"
        "            \"startIndex\": {\n"
        "                \"x\": 0,\n"
        "                \"y\": 0\n"
        "            }\n"
        "        }\n"
        "    ],\n"
        "    \"weights\": []\n"
        "}";
    EXPECT_EQ(JsonUtility::ToJson(Sample(), true), expected);
}

TEST(Json, CompactTextHasNoWhitespace) {
    PlacedList list;
    list.placingModelList.push_back({"a", false, 1, 0.5f, 2.0f, {1, 2}});
    list.weights = {0.1f, 1.0f, -3.25f};
    EXPECT_EQ(JsonUtility::ToJson(list),
              "{\"currentGameState\":2,\"placingModelList\":[{\"modelName\":\"a\",\"selectedState\":false,"
              "\"positionState\":1,\"baseShrinkScale\":0.5,\"baseHeight\":2.0,\"startIndex\":{\"x\":1,\"y\":2}}],"
              "\"weights\":[0.1,1.0,-3.25]}");
}

TEST(Json, FloatsPrintTheirShortestDecimalAndReadBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // Printed as a double, 0.1f would be 0.10000000149011612; the shortest text that still parses
    // to the same float is 0.1. 16777216 is 2^24 and keeps its .0, while 1.17549435e-38f, the
    // smallest normal float, is printed with an exponent.
    const Case cases[] = {
        {0.1f, "0.1"},       {1.0f, "1.0"},          {0.3f, "0.3"},           {-2.5f, "-2.5"},
        {100.0f, "100.0"},   {0.7f, "0.7"},          {123456.79f, "123456.79"}, {16777216.0f, "16777216.0"},
        {0.0f, "0.0"},       {1.17549435e-38f, "1.1754944e-38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonUtility::ToJson(c.value), c.text);
        // FromJson gives an optional, and an empty one never equals a value, so a failed parse
        // fails here too.
        EXPECT_EQ(JsonUtility::FromJson<float>(c.text), c.value);
    }
    // Doubles and integers keep their own forms.
    EXPECT_EQ(JsonUtility::ToJson(0.1), "0.1");
    EXPECT_EQ(JsonUtility::ToJson(std::vector<int>{1, -2, 3}), "[1,-2,3]");
    EXPECT_EQ(JsonUtility::ToJson(std::map<std::string, int>{{"cat", 12}, {"dog", 0}}), "{\"cat\":12,\"dog\":0}");
}

TEST(Json, RecordsRoundTrip) {
    auto back = JsonUtility::FromJson<PlacedList>(JsonUtility::ToJson(Sample(), true));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->placingModelList.size(), 2u);
    const Placed& dog = back->placingModelList[1];
    EXPECT_EQ(dog.modelName, "\"dog\"\n中");
    EXPECT_TRUE(dog.selectedState);
    EXPECT_EQ(dog.baseShrinkScale, 0.35f);
    EXPECT_EQ(dog.baseHeight, 12.75f);
    EXPECT_EQ(back->placingModelList[0].startIndex.y, 4);

    Vector3 v{0.1f, -2.0f, 3.5f};
    EXPECT_EQ(JsonUtility::ToJson(v), "{\"x\":0.1,\"y\":-2.0,\"z\":3.5}");
    EXPECT_EQ(JsonUtility::FromJson<Vector3>(JsonUtility::ToJson(v)), v);
}

TEST(Json, ReadingKeepsDefaultsForMissingOrMistypedMembers) {
    Log::Clear();
    // Of this text only positionState and startIndex.y can be used. The mistyped members and the
    // unknown one are passed over without failing the record and without a json: log line.
    auto p = JsonUtility::FromJson<Placed>(
        R"({"modelName": 5, "positionState": 1, "baseHeight": "tall", "startIndex": {"y": 9}, "unknown": [1]})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->modelName, "");          // wrong kind
    EXPECT_EQ(p->positionState, 1);
    EXPECT_EQ(p->baseHeight, 0.0f);       // wrong kind
    EXPECT_FALSE(p->selectedState);       // missing
    EXPECT_EQ(p->startIndex.x, 0);        // missing inside a nested record
    EXPECT_EQ(p->startIndex.y, 9);
    EXPECT_FALSE(Log::Contains("json:"));

    // An array member whose element is of the wrong kind keeps its default as a whole.
    auto list = JsonUtility::FromJson<PlacedList>(R"({"currentGameState": 0, "weights": [1, "x"]})");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->currentGameState, 0);
    EXPECT_TRUE(list->weights.empty());
}

TEST(Json, DamagedTextGivesNothingAndALogLineNamingTheSource) {
    // In order: no value, an unclosed object, a trailing comma, text after a complete value, and a
    // word broken by a control character.
    const char* damaged[] = {"", "{", "{\"currentGameState\": 2,}", "{\"a\": 1} trailing", "nul\x01l"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        Log::Clear();
        EXPECT_EQ(JsonUtility::FromJson<PlacedList>(text, "Island0.json"), std::nullopt);
        EXPECT_TRUE(Log::Contains("Island0.json"));
    }
    // Valid JSON of the wrong shape for a record.
    Log::Clear();
    // The array parses, but a record needs an object, so the whole read fails.
    EXPECT_EQ(JsonUtility::FromJson<PlacedList>("[1,2]", "Island1.json"), std::nullopt);
    EXPECT_TRUE(Log::Contains("Island1.json"));
}

TEST(Json, InvalidUtf8IsWrittenAsReplacementCharacters) {
    // U+FFFD is EF BF BD in UTF-8. The literals are split because b is a hex digit and would
    // otherwise join the escape before it.
    EXPECT_EQ(JsonUtility::ToJson(std::string("a\xff" "b")), "\"a\xEF\xBF\xBD" "b\"");
}

}  // namespace
}  // namespace engine
