// A real velmora-services server for one test: on a free loopback port, with its
// databases in a temporary folder, and a client that reads answers as JSON or pictures.
#pragma once

#include "TemporaryFolder.h"
#include "profilesvc/Picture.h"
#include "profilesvc/ServicesServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace velmora::testing {

struct Answer {
    int mStatus = 0;
    std::string mContentType;
    std::string mBody;
    httplib::Headers mHeaders;

    std::string header(const char* name) const {
        const auto found = mHeaders.find(name);
        return found == mHeaders.end() ? std::string() : found->second;
    }

    nlohmann::json json() const { return nlohmann::json::parse(mBody, nullptr, false); }
    // The answer as a decoded picture (empty when it is not one).
    profilesvc::Picture picture() const {
        std::string problem;
        const profilesvc::Bytes bytes(mBody.begin(), mBody.end());
        return profilesvc::decodePicture(bytes, problem).value_or(profilesvc::Picture{});
    }
};

class ServicesFixture : public ::testing::Test {
protected:
    // Options for a server on a free port whose files live in folder(); tests adjust them
    // before startServer().
    profilesvc::ServicesOptions defaultOptions() const {
        profilesvc::ServicesOptions options;
        options.mPort = 0;
        options.mThreads = 4;
        options.mDatabase = mFolder.path() / "profiles.db";
        return options;
    }

    void startServer(profilesvc::ServicesOptions options) {
        mServer = std::make_unique<profilesvc::ServicesServer>(std::move(options));
        const auto problem = mServer->start();
        ASSERT_FALSE(problem) << *problem;
        mClient = std::make_unique<httplib::Client>("127.0.0.1", mServer->port());
    }
    void startServer() { startServer(defaultOptions()); }

    // GET of a path with its query ("/ads/v1/fill?network=primary"), or of an absolute
    // address on this server.
    Answer get(const std::string& target, const httplib::Headers& headers = {}) const {
        std::string path = target;
        if (path.starts_with(mServer->publicAddress())) {
            path = path.substr(mServer->publicAddress().size());
        }
        const auto result = mClient->Get(path, headers);
        if (!result) {
            return {};
        }
        return {result->status, result->get_header_value("Content-Type"), result->body, result->headers};
    }

    const std::filesystem::path& folder() const { return mFolder.path(); }
    profilesvc::ServicesServer& server() { return *mServer; }

private:
    TemporaryFolder mFolder{"velmora-services-test-"};
    std::unique_ptr<profilesvc::ServicesServer> mServer;
    std::unique_ptr<httplib::Client> mClient;
};

// Every bad request gets a 400 whose body is a JSON object with an "error" text.
inline void expectJsonError(const Answer& answer, int status = 400) {
    EXPECT_EQ(answer.mStatus, status);
    EXPECT_EQ(answer.mContentType, "application/json");
    const nlohmann::json body = answer.json();
    ASSERT_TRUE(body.is_object()) << answer.mBody;
    EXPECT_TRUE(body.contains("error") && body["error"].is_string()) << answer.mBody;
}

} // namespace velmora::testing
