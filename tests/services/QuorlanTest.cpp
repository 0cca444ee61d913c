// The publisher SDK against a configuration service on loopback: the
// start-up order, the remote configuration and its update prompt, every
// failure answer, and the start-up that must never hold up a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ConfigServer.h"
#include "TestSupport.h"
#include "economy/GameUtils.h"
#include "services/quorlan/ConnectionHandler.h"
#include "services/quorlan/NotificationHandler.h"
#include "services/quorlan/Popups.h"
#include "services/quorlan/QuorlanClient.h"
#include "services/quorlan/QuorlanManager.h"

using testing_support::ConfigServer;
using Answer = ConfigServer::Answer;
using Quorlan::PopupType;

namespace {

// Runs the publisher SDK with real HTTP against a ConfigServer on loopback whose answers and
// delays the test picks. SetUp clears the SDK's static state and counts OnAdLoaded in loaded; Use
// installs a client and points the configuration and probe addresses at the server. Requests take
// real time on other threads and report back in a frame, so RunUntil turns frames until a
// condition holds. Results are then read from the server's counters, the log, the dialogs in the
// scene and the fakes.
class QuorlanTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Quorlan::QuorlanManager::ResetStartup();
        Quorlan::QuorlanManager::Reset();
        Quorlan::NotificationHandler::Reset();
        // The current request is held in a static, so one left by an earlier test would still be
        // there.
        Quorlan::QuorlanClient::currentRequest.reset();
        // The event is static and the callback captures this fixture, so the token is kept for
        // TearDown to remove it; otherwise a later event would call into a destroyed object.
        loadedToken = Quorlan::QuorlanClient::OnAdLoaded.Add([this] { ++loaded; });
    }
    void TearDown() override {
        Quorlan::QuorlanClient::OnAdLoaded.Remove(loadedToken);
        EngineTest::TearDown();
    }
    // Real HTTP against the loopback service.
    void Use(ConfigServer& server) {
        // The addresses are built from the server, so it has to exist before this call. Each call
        // also replaces the previous client, which the test of held requests uses on purpose.
        platform::Services::Install(platform::MakeHttpClient());
        platform::Settings::Override({{"quorlan", {{"basePath", server.Url("/api")}}},
                                      {"network", {{"probeUrl", server.Url("/generate_204")}}}});
    }
    // Runs frames until `done` holds (at most `seconds` of wall time); the
    // longest frame is kept.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is asked before the deadline is looked at, so one that already holds
        // returns true without running a frame. Running out of time returns false, which some
        // callers expect.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            auto t0 = std::chrono::steady_clock::now();
            Frames(1);
            frameTimes.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            // The pause gives the workers and the server real time to get on. It lies outside the
            // measured span, so frameTimes holds the cost of the frames alone.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    int Dialogs(PopupType type) {
        int n = 0;
        for (auto* p : scene().FindAll<Quorlan::PopupController>(true)) n += p->m_Type == type;
        return n;
    }
    int loaded = 0;
    platform::Event<>::Token loadedToken = 0;
    std::vector<double> frameTimes;
};

TEST_F(QuorlanTest, TheAnnouncedVersionCodeDecidesTheUpdatePrompt) {
    ConfigServer server;
    Use(server);
    // The manager's own start-up asks once first.
    scene().CreateObject("QuorlanManager")->AddComponent<Quorlan::QuorlanManager>();
    // Waiting for the start-up's own answer keeps it from being counted in the first case below.
    ASSERT_TRUE(RunUntil([&] { return loaded == 1; }));
    struct Case {
        const char* name;
        Answer answer;
        int version;  // the installed one is 7
        bool prompt;
    };
    // The prompt asks for a different version, not a higher one: 0 and the installed 7 stay quiet,
    // while 8, 9 and even the older 3 prompt. An application error does not prompt although it
    // comes with version 8.
    const std::vector<Case> cases{
        {"none announced", Answer::Version, 0, false},
        {"the installed one", Answer::Version, 7, false},
        {"a newer one", Answer::Version, 8, true},
        {"an older one", Answer::Version, 3, true},
        {"an application error", Answer::AppError, 8, false},
        {"slow but in time", Answer::Slow, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer = c.answer;
        server.versionCode = c.version;
        server.delayMs = 300;
        const int before = loaded;
        // Prompts from earlier cases stay open, so only the increase belongs to this case.
        const int prompts = Dialogs(PopupType::UPDATE);
        Quorlan::QuorlanClient::GetAppConfig();
        ASSERT_TRUE(RunUntil([&] { return loaded > before; }));
        // One frame more would reveal a second OnAdLoaded for the same answer.
        Frames(1);
        EXPECT_EQ(loaded, before + 1);
        EXPECT_EQ(Dialogs(PopupType::UPDATE) - prompts, c.prompt ? 1 : 0);
    }
    EXPECT_EQ(nlohmann::json::parse(server.LastBody()),
              (nlohmann::json{{"package_name", "com.longreach.game"}, {"platform_name", "Android"}}));
}

TEST_F(QuorlanTest, EveryUnusableAnswerTakesTheFailurePath) {
    ConfigServer server;
    Use(server);
    // With 400 ms allowed and a delay of 1500 ms below, the Slow answer fails here, while in the
    // test above it arrived in time after 300 ms.
    platform::Settings::Override({{"quorlan", {{"requestTimeoutMs", 400}}}});
    // Version 8 is not the installed one, so an answer accepted by mistake would open the update
    // dialog and be noticed.
    server.versionCode = 8;
    for (Answer a : {Answer::Malformed, Answer::Oversized, Answer::HttpError, Answer::NullData,
                     Answer::TextVersion, Answer::Slow}) {
        SCOPED_TRACE(static_cast<int>(a));
        server.answer = a;
        server.delayMs = 1500;  // past the timeout
        platform::LogCapture log;
        const int before = loaded;
        Quorlan::QuorlanClient::GetAppConfig();
        // OnAdLoaded is raised on failure as well, so whoever waits for the configuration is not
        // left waiting.
        ASSERT_TRUE(RunUntil([&] { return loaded > before; }));
        EXPECT_EQ(Dialogs(PopupType::UPDATE), 0);
        EXPECT_FALSE(log.ContainsSubstring("Body: ")) << "the success path logs the body";
        EXPECT_GE(log.Lines().size(), 2u) << "the failure is logged";
    }
}

TEST(GameAdResponseTest, AnAnswerIsReadWhole) {
    std::string error;
    auto r = Quorlan::GameAdResponse::Parse(
        R"({"code": 200, "data": {"version_code": 8, "ad_type": "max", "ad_game_id": null}})", &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->code, 200);
    EXPECT_EQ(r->data.version_code, 8);
    EXPECT_EQ(r->data.ad_type, "max");
    // A null text is read as an empty one, and a field that is absent, such as ad_reward_id here,
    // does not spoil the answer.
    EXPECT_EQ(r->data.ad_game_id, "");
}

TEST(GameAdResponseTest, AnUnusableAnswerIsRefusedNamingTheField) {
    // 4294967496 is 2^32 + 200: cut down to 32 bits it would become 200 and pass for a success, so
    // the range has to be checked before narrowing. The last row is well-formed JSON with 500
    // nested lists, refused for its depth alone.
    const std::vector<testing_support::BadText> cases{
        {"cut short", R"({"code": 200, "data": {)", "/game-ads: not valid JSON"},
        {"empty", "", "/game-ads: not valid JSON"},
        {"a list", "[200]", "/game-ads: must be an object"},
        {"no code", R"({"data": {"version_code": 8}})", "/game-ads: code: is missing"},
        {"code past 32 bits", R"({"code": 4294967496, "data": {"version_code": 8}})",
         "/game-ads: code: must be a whole number"},
        {"null data", R"({"code": 200, "data": null})", "/game-ads: data: must be an object"},
        {"text version", R"({"code": 200, "data": {"version_code": "8"}})",
         "/game-ads: data.version_code: must be a whole number"},
        {"fractional version", R"({"code": 200, "data": {"version_code": 8.5}})",
         "/game-ads: data.version_code: must be a whole number"},
        {"numeric ad id", R"({"code": 200, "data": {"version_code": 8, "ad_reward_id": 5}})",
         "/game-ads: data.ad_reward_id: must be a string"},
        {"nested too deep",
         R"({"code": 200, "data": {"version_code": 8, "x": )" + std::string(500, '[') +
             std::string(500, ']') + "}}",
         "/game-ads: nested deeper than"},
    };
    for (const testing_support::BadText& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Quorlan::GameAdResponse::Parse(c.text, &error));
        // rfind with start position 0 can match only at the beginning, so this checks the prefix.
        EXPECT_EQ(error.rfind("The configuration answer is not usable: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST_F(QuorlanTest, StartUpProbesThenAsksForTheConfigurationThenSchedulesTheReminder) {
    ConfigServer server;
    Use(server);
    // The same version as the installed one, so no update prompt gets in the way.
    server.versionCode = 7;
    platform::LogCapture log;
    scene().CreateObject("QuorlanManager")->AddComponent<Quorlan::QuorlanManager>();
    // Both results are awaited, because the reminder follows the sending of the request and not
    // its answer, so either may come first.
    ASSERT_TRUE(RunUntil([&] { return loaded > 0 && !fakes.notifications->scheduled.empty(); }));
    EXPECT_EQ(server.Probes(), 1);
    EXPECT_EQ(server.Posts(), 1);
    // Order: the configuration request goes out before the reminder is set up.
    size_t post = 0, reminder = 0;
    // Positions are stored as i + 1 so that 0 can mean not found.
    for (size_t i = 0; i < log.Lines().size(); ++i) {
        if (log.Lines()[i].text.rfind("POST ", 0) == 0) post = i + 1;
        if (log.Lines()[i].text == "NotificationManager: Start") reminder = i + 1;
    }
    EXPECT_GT(post, 0u);
    EXPECT_GT(reminder, post);
    EXPECT_FALSE(log.ContainsSubstring("lr-local-sdk-key")) << "no secret in the log";

    // A second manager (a scene without one, a delayed call) never reruns the start-up.
    Quorlan::QuorlanManager::Reset();
    scene().CreateObject("Late")->AddComponent<Quorlan::QuorlanManager>();
    Quorlan::GameUtils::ExcuteFunction([] {}, 0.1f);
    engine->RunFor(0.5f);
    EXPECT_EQ(server.Probes(), 1);
    EXPECT_EQ(server.Posts(), 1);
    EXPECT_EQ(fakes.notifications->scheduledCancels, 1);
}

TEST_F(QuorlanTest, WithoutNetworkTheRequiredConnectionDialogShowsAndTheFramesGoOn) {
    ConfigServer server;
    Use(server);
    // A probe that hangs past its timeout: the frames go on meanwhile.
    server.probeDelayMs = 1500;
    bool answered = false, ok = true;
    int framesWhileWaiting = 0;
    // The limit is 300 ms against a server delay of 1500 ms. With no address passed, the probe
    // goes to the configured one, which Use pointed at the server.
    Quorlan::ConnectionHandler::CheckForInternetConnectionAsync(300, std::nullopt, [&](bool result) {
        answered = true;
        ok = result;
    });
    ASSERT_TRUE(RunUntil([&] {
        // RunUntil asks this once before each frame, so the counter follows the frames run without
        // an answer. At about 2 ms of pause per frame, 300 ms leaves room for far more than 20,
        // while a probe that blocked the loop would leave hardly any.
        if (!answered) ++framesWhileWaiting;
        return answered;
    }));
    EXPECT_FALSE(ok);
    EXPECT_GT(framesWhileWaiting, 20) << "frames ran while the probe waited";
    // The frame-time log of the wait, for whoever reads the test's XML output.
    RecordProperty("longestFrameMs", std::to_string(*std::max_element(frameTimes.begin(), frameTimes.end())));

    // The SDK's start-up with no network and a configuration that needs one:
    // the dialog, then the reminder; no configuration request.
    Quorlan::QuorGameConfig config;
    config.isInternetConnectionRequired = true;
    Quorlan::GameUtils::SaveSDKSettings(config);
    // Nothing is expected to listen on this loopback port, so the probe fails quickly and without
    // leaving the machine.
    platform::Settings::Override({{"network", {{"probeUrl", "http://127.0.0.1:9/"}}}});
    platform::LogCapture log;
    scene().CreateObject("QuorlanManager")->AddComponent<Quorlan::QuorlanManager>();
    ASSERT_TRUE(RunUntil([&] { return !fakes.notifications->scheduled.empty(); }));
    EXPECT_EQ(Dialogs(PopupType::CONNECTION_REQUIRED), 1);
    // The server is still running, so a request sent in spite of the failed probe would show in
    // its counter. With no request there is no OnAdLoaded either.
    EXPECT_EQ(server.Posts(), 0);
    EXPECT_EQ(loaded, 0);
}

TEST_F(QuorlanTest, TheProbeAnswersTrueOnlyForAnAnswerInTime) {
    ConfigServer server;
    // Use is not needed here, because the probes that should reach the server are given their
    // address directly.
    platform::Services::Install(platform::MakeHttpClient());
    using Quorlan::ConnectionHandler;
    EXPECT_TRUE(ConnectionHandler::CheckForInternetConnection(2000, server.Url("/generate_204")));
    // A server was reached, but an error status still counts as no connection.
    EXPECT_FALSE(ConnectionHandler::CheckForInternetConnection(2000, server.Url("/status_500")));
    EXPECT_FALSE(ConnectionHandler::CheckForInternetConnection(2000, "not a url"));
    EXPECT_FALSE(ConnectionHandler::CheckForInternetConnection(2000, "file:///etc/passwd")) << "http(s) only";
    server.probeDelayMs = 800;
    // The answer would come after 800 ms, past the 200 ms allowed.
    EXPECT_FALSE(ConnectionHandler::CheckForInternetConnection(200, server.Url("/generate_204")));
    // The endpoint follows the interface language; an unknown one probes nothing.
    platform::Settings::Override(
        {{"network", {{"probeUrl", "http://a/"}, {"probeUrlFa", "http://b/"}, {"probeUrlZh", "http://c/"}}}});
    // fa-IR and zh-CN have addresses of their own, while en-GB takes the general one.
    EXPECT_EQ(ConnectionHandler::EndpointForCulture("fa-IR"), "http://b/");
    EXPECT_EQ(ConnectionHandler::EndpointForCulture("zh-CN"), "http://c/");
    EXPECT_EQ(ConnectionHandler::EndpointForCulture("en-GB"), "http://a/");
    EXPECT_EQ(ConnectionHandler::EndpointForCulture(""), std::nullopt);
    fakes.app->culture = "";
    EXPECT_FALSE(ConnectionHandler::CheckForInternetConnection(200));
}

}  // namespace

// libcurl is opened on the first request. A library that cannot be opened,
// or is not libcurl, fails each request through the error path, says so once
// in the log, and the SDK's start-up goes on as with no network.
TEST_F(QuorlanTest, WithoutLibcurlRequestsFailCleanlyAndTheStartUpGoesOn) {
    ConfigServer server;
    // The two rows fail at different points: the first library cannot be opened at all, while the
    // second is the maths library, which opens but lacks libcurl's functions.
    struct Case {
        const char* library;
        const char* reason;  // part of the error
    } cases[] = {
        {"libcurl-absent-from-this-machine.so.4", "libcurl-absent-from-this-machine.so.4"},
        {"libm.so.6", "it has no curl_global_init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        // The variable is needed only while Use makes the client, so it is removed right after and
        // clients made later are not affected.
        setenv("LONGREACH_LIBCURL", c.library, 1);
        Use(server);
        unsetenv("LONGREACH_LIBCURL");
        platform::LogCapture log;
        std::vector<std::string> errors;
        int successes = 0;
        // It takes two requests to tell a warning for each client from a warning for each request.
        for (int i = 0; i < 2; ++i)
            platform::Services::HttpClient().PostJson(
                server.Url("/api/game-ads"), "{}", {}, [&](const platform::HttpResponse&) { ++successes; },
                [&](const std::string& e) { errors.push_back(e); });
        ASSERT_TRUE(RunUntil([&] { return errors.size() == 2; }));
        EXPECT_EQ(successes, 0);
        EXPECT_NE(errors[0].find("HTTP is unavailable: " + std::string(c.library) + " could not be loaded"),
                  std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_FALSE(platform::Services::HttpClient().Probe(server.Url("/generate_204"), 2000));
        Frames(1);
        EXPECT_EQ(log.Count(errors[0]), 1u) << "one warning for the client, not one per request";
    }
    // The SDK's start-up: the probe fails, notifications start, no configuration request.
    setenv("LONGREACH_LIBCURL", cases[0].library, 1);
    Use(server);
    unsetenv("LONGREACH_LIBCURL");
    scene().CreateObject("QuorlanManager")->AddComponent<Quorlan::QuorlanManager>();
    ASSERT_TRUE(RunUntil([&] { return !fakes.notifications->scheduled.empty(); }));
    // No saved configuration demands a connection here, so the failed probe opens no dialog,
    // unlike in the test without a network.
    EXPECT_EQ(Dialogs(PopupType::CONNECTION_REQUIRED), 0);
    EXPECT_EQ(server.Posts(), 0);
    // Even the probe did not reach the server, since without the library no request can be made.
    EXPECT_EQ(server.Probes(), 0);
    EXPECT_EQ(loaded, 0);
}

// The app holds HTTP until its first frame is on screen. Held requests wait on
// their workers (the blocking probe does not); released, they go out; dropped,
// or left by a client that goes away, they fail without a request.
TEST_F(QuorlanTest, HeldRequestsWaitAndDroppedOnesFailWithoutARequest) {
    // The destructor lifts the hold even when a failed assertion leaves the test early; otherwise
    // the requests of later tests would stay held. As the first local it is destroyed last, after
    // the server.
    struct Released {
        ~Released() { platform::ReleaseHttpStart(); }
    } released;
    ConfigServer server;
    Use(server);
    int answers = 0;
    std::vector<std::string> errors;
    // The callbacks write to answers and errors by reference, so each request has to be seen
    // through to its answer or error before the test returns.
    auto post = [&] {
        platform::Services::HttpClient().PostJson(
            server.Url("/api/game-ads"), "{}", {}, [&](const platform::HttpResponse&) { ++answers; },
            [&](const std::string& e) { errors.push_back(e); });
    };
    platform::HoldHttpStart();
    post();
    bool probed = false;
    platform::Services::HttpClient().ProbeAsync(server.Url("/generate_204"), 2000,
                                                [&](bool) { probed = true; });
    // Here running out of time is the wanted result: for 0.3 s neither the post nor the probe may
    // report anything.
    EXPECT_FALSE(RunUntil([&] { return answers + errors.size() > 0 || probed; }, 0.3));
    EXPECT_EQ(server.Posts(), 0);
    EXPECT_EQ(server.Probes(), 0);
    EXPECT_TRUE(platform::Services::HttpClient().Probe(server.Url("/generate_204"), 2000));
    platform::ReleaseHttpStart();
    ASSERT_TRUE(RunUntil([&] { return answers == 1 && probed; }));
    EXPECT_EQ(server.Posts(), 1);

    platform::HoldHttpStart();
    post();
    Frames(3);
    // Dropping ends the held request with an error instead of sending it. It is not final, as the
    // next part holds a request again.
    platform::ReleaseHttpStart(/*drop=*/true);
    ASSERT_TRUE(RunUntil([&] { return errors.size() == 1; }));
    EXPECT_EQ(errors[0], "the game is closing");

    platform::HoldHttpStart();
    post();
    // The hold is still on, so replacing the client has to end its waiting worker by itself, and
    // the error must still reach the frame loop after that client is gone.
    Use(server);  // the waiting request's client goes away
    ASSERT_TRUE(RunUntil([&] { return errors.size() == 2; }));
    EXPECT_EQ(errors[1], "the game is closing");
    // Still the one post from the first part: neither the dropped request nor the abandoned one
    // reached the server.
    EXPECT_EQ(server.Posts(), 1);
    platform::ReleaseHttpStart();

    post();  // nothing held: straight out
    ASSERT_TRUE(RunUntil([&] { return answers == 2; }));
    EXPECT_EQ(server.Posts(), 2);
}
