/*
 * Checks that JSON nested too deeply is refused with an error of its own, and that a remote config
 * document refused for this or another reason becomes a failed fetch instead of an exception.
 */
#include "platform/JsonLimits.h"
#include "platform/services/remote/RemoteConfigBackend.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A depth of 3 gives "[[[]]]", valid JSON with exactly that nesting.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonLimitsTest, NestingUpToTheLimitParsesAndDeeperIsRefusedWithoutRecursing) {
    EXPECT_NO_THROW(ParseJson(Nested(kMaxJsonDepth)));
    EXPECT_THROW(ParseJson(Nested(kMaxJsonDepth + 1)), JsonTooDeep);
    EXPECT_THROW(ParseJson(Nested(150000)), JsonTooDeep);
    // Shallow, but the number is beyond the range of a double.
    EXPECT_THROW(ParseJson(R"({"length": 1e400})"), nlohmann::json::exception);
}

// Strings that end in an escape or hold closing brackets must neither hide nesting after them nor add any.
TEST(JsonLimitsTest, BracketsInsideStringsAreNoNesting) {
    const std::string brackets(200, '[');
    EXPECT_EQ(ParseJson(R"({"b": "\")" + brackets + R"("})").at("b").get<std::string>(), "\"" + brackets);
    for (const std::string before : {R"("\\")", R"("]]]]")", R"("\"]}")"}) {
        const std::string head = R"({"a": )" + before + R"(, "b": )";
        // The object around the value takes one level itself, so kMaxJsonDepth - 1 lists just fit
        // and one more is too many.
        EXPECT_EQ(ParseJson(head + Nested(kMaxJsonDepth - 1) + "}").at("b").dump(), Nested(kMaxJsonDepth - 1));
        EXPECT_THROW(ParseJson(head + Nested(kMaxJsonDepth) + "}"), JsonTooDeep) << before;
    }
}

TEST(JsonLimitsTest, AHostileRemoteDocumentIsAFailedFetchThatSaysWhy) {
    // Nested too deeply, a number too large, and text that breaks off.
    for (const std::string& text : {Nested(150000), std::string(R"({"LevelPerAd": 1e400})"), std::string("{")}) {
        const FetchedDocument fetched = ParseConfigDocument(text, "remote.json");
        EXPECT_FALSE(fetched.ok);
        EXPECT_NE(fetched.error.find("remote.json"), std::string::npos) << fetched.error;
    }
}

} // namespace
} // namespace platform
