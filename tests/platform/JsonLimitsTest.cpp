#include "platform/JsonLimits.h"
#include "platform/services/remote/RemoteConfigBackend.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonLimitsTest, NestingUpToTheLimitParsesAndDeeperIsRefusedWithoutRecursing) {
    EXPECT_NO_THROW(ParseJson(Nested(kMaxJsonDepth)));
    EXPECT_THROW(ParseJson(Nested(kMaxJsonDepth + 1)), JsonTooDeep);
    EXPECT_THROW(ParseJson(Nested(150000)), JsonTooDeep);
    EXPECT_THROW(ParseJson(R"({"length": 1e400})"), nlohmann::json::exception);
}

TEST(JsonLimitsTest, AHostileRemoteDocumentIsAFailedFetchThatSaysWhy) {
    for (const std::string& text : {Nested(150000), std::string(R"({"LevelPerAd": 1e400})"), std::string("{")}) {
        const FetchedDocument fetched = ParseConfigDocument(text, "remote.json");
        EXPECT_FALSE(fetched.ok);
        EXPECT_NE(fetched.error.find("remote.json"), std::string::npos) << fetched.error;
    }
}

} // namespace
} // namespace platform
