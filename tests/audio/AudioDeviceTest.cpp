/*
 * Opens an AudioDevice on a Mixer in headless mode and then with a driver name SDL does not know,
 * and checks the resulting mode, the log and whether the game has to advance mixer time itself.
 * SDL's audio subsystem and the environment are shared by the whole process, so the tests check
 * that the subsystem is shut down and put the driver variable back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"

using namespace platform;

TEST(AudioDevice, HeadlessOpensNothingAndLeavesTimeToTheGame) {
    Mixer mixer;
    AudioDevice device(mixer);
    LogCapture log;
    EXPECT_EQ(device.Open(true), AudioDevice::Mode::Headless);
    EXPECT_TRUE(device.NeedsGameTimeAdvance());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    device.Close();
    EXPECT_EQ(device.GetMode(), AudioDevice::Mode::Closed);
}

TEST(AudioDevice, WithoutASoundCardFallsBackToTheDummyDriverInOneLine) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // The text is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Mixer mixer;
    {
        // The inner scope destroys the device before the subsystem check below.
        AudioDevice device(mixer);
        LogCapture log;
        AudioDevice::Mode mode = device.Open(false);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find("audio: no sound device"), std::string::npos);
        if (mode == AudioDevice::Mode::Dummy) {
            EXPECT_NE(log.Lines()[0].text.find("dummy"), std::string::npos);
            EXPECT_EQ(device.DriverName(), "dummy");
            EXPECT_FALSE(device.NeedsGameTimeAdvance());
            // The dummy device pulls from the mixer like a real one.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // The mixer is pulled from another thread, so the test polls, and the deadline turns a
            // dead device into a failure rather than a hang.
            while (mixer.Time() == 0.0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_GT(mixer.Time(), 0.0);
        } else {
            EXPECT_EQ(mode, AudioDevice::Mode::NoDevice);
            EXPECT_TRUE(device.NeedsGameTimeAdvance());
        }
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closing gives the audio subsystem back";
    if (old)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}
