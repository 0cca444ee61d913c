#include "app/App.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/GameRun.h"
#include "app/GameSession.h"
#include "app/Trace.h"
#include "app/WindowHost.h"
#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/GameUtils.h"
#include "platform/Files.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/audio/AudioModule.h"
#include "platform/input/Input.h"
#include "platform/input/Replay.h"
#include "platform/physics/Physics.h"
#include "platform/render/Font.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/services/MainThread.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"
#include "platform/templates/Template.h"
#include "platform/ui/UiModule.h"

namespace app {
namespace {

#ifdef LONGREACH_NO_THREADS
constexpr bool kArtOnWorker = false;
#else
constexpr bool kArtOnWorker = true;
#endif

#ifndef LONGREACH_NO_THREADS
// What the first frame needs from the data, read on a worker while the
// window opens: the art, the fonts with their first glyph pages and, when it
// is known, the first scene's file (a bad one fails here unseen, and again,
// for the player, when the session loads it).
void ReadAhead(bool firstScene) {
    platform::SpriteLibrary::Shared();
    platform::Font::Preload();
    if (!firstScene) return;
    try {
        platform::Template::Load(std::string("scenes/") + GameSession::kFirstScene);
    } catch (const std::exception&) {
    }
}
#endif

enum class IntParse { Ok, NotANumber, TooLarge };

IntParse ParseInt(const std::string& s, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size() ? IntParse::Ok : IntParse::NotANumber;
    } catch (const std::out_of_range&) {
        return IntParse::TooLarge;
    } catch (...) {
        return IntParse::NotANumber;
    }
}

bool EndsWithPng(const std::string& name) {
    if (name.size() < 5) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// Quit requests from outside (a closed terminal, Ctrl-C, a shutdown): the run
// ends at the next frame and saves as it does when the window is closed.
volatile std::sig_atomic_t g_quitSignal = 0;
// While a message box holds the main thread the run is already over; a quit
// signal then ends the process at once with the run's exit status.
volatile std::sig_atomic_t g_exitCodeOnSignal = -1;

void OnQuitSignal(int sig) {
    if (g_exitCodeOnSignal >= 0) ::_exit(g_exitCodeOnSignal);
    g_quitSignal = sig;
}

void InstallQuitSignals() {
    g_quitSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGHUP, SIGINT, SIGTERM}) ::sigaction(sig, &sa, nullptr);
}

// Says why the run cannot go on (it then ends with `exitCode`): on stderr,
// and in a dialog when the game was started for a window.
void Tell(const Options& options, const std::string& text, int exitCode) {
    std::cerr << "longreach: " << text << std::endl;
    if (options.headless) return;
    g_exitCodeOnSignal = exitCode;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Longreach", text.c_str(), nullptr);
    g_exitCodeOnSignal = -1;
}

bool ParseFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string HelpText() {
    return "usage: longreach [options]\n"
           "  --headless          run without a window or sound device\n"
           "  --frames N          run N frames, then quit\n"
           "  --dt S              fixed frame time in seconds for headless runs (default 1/60)\n"
           "  --seed N            seed of the random numbers\n"
           "  --data-dir DIR      where the player's files are kept\n"
           "  --chapter K         play chapter K at once: an index, or a file name in\n"
           "                      data/chapters (--chapter shock1)\n"
           "  --replay FILE       feed the recorded pointer input of FILE\n"
           "  --trace FILE        write one JSON line per physics step while a hand is dragged\n"
           "                      (wrapPoints were computed from handBeforeStep; the step then\n"
           "                      moved the hand to handAfterStep)\n"
           "  --report FILE       write the end state as JSON\n"
           "  --screenshot FILE   save the last frame as PNG\n"
           "  --add-money N       credit N coins at start\n"
           "  --notification ID   start as if opened from the local notification ID\n"
           "  --now \"YYYY-MM-DD HH:MM\"  fix the local clock at this time for the run\n"
           "  --help              this text\n"
           "\n"
           "In the window: F11 toggles fullscreen, F12 saves a screenshot into the data\n"
           "directory (into the current directory for a --replay run).\n"
           "\n"
           "The player's files (prefs.json, player.quorlan) live in the data directory:\n"
           "--data-dir DIR, else LONGREACH_DATA_DIR, else ~/.local/share/longreach\n"
           "($XDG_DATA_HOME/longreach). --headless and --replay runs never touch them:\n"
           "unless --data-dir or LONGREACH_DATA_DIR is given they use a fresh temporary\n"
           "directory. --chapter plays that chapter without moving the stored level.\n"
           "One game runs per data directory.\n"
           "\n"
           "Environment:\n"
           "  LONGREACH_DATA_DIR  the data directory when --data-dir is not given\n"
           "  LONGREACH_ASSET_DIR the folder of the game's data (chapters, sprites...)\n"
           "\n"
           "Exit status: 0 a run, 1 the player's files could not be read or saved (or\n"
           "another copy of the game uses them), 2 bad arguments or data.\n";
}

std::optional<std::string> ParseArgs(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)name;
            return args[++i];
        };
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--chapter" && i + 1 < args.size() && !args[i + 1].empty() &&
                   !(args[i + 1][0] >= '0' && args[i + 1][0] <= '9') && args[i + 1][0] != '-' &&
                   args[i + 1][0] != '+') {
            // A chapter by its file name in data/chapters ("shock1").
            const std::string& v = args[++i];
            if (!platform::ChapterPick::IsName(v))
                return "--chapter needs a chapter index or a chapter file name (a letter, then letters, "
                       "digits, '_' "
                       "or '-'), "
                       "got \"" +
                       v.substr(0, 64) + "\"";
            o.chapter = platform::ChapterPick(v);
        } else if (a == "--frames" || a == "--seed" || a == "--chapter" || a == "--add-money" ||
                   a == "--notification") {
            auto v = value(a.c_str());
            if (!v) return a + " needs a value";
            switch (ParseInt(*v, n)) {
                case IntParse::Ok:
                    break;
                case IntParse::TooLarge:
                    return a + " " + *v + " is too large";
                case IntParse::NotANumber:
                    return a + " needs a whole number, got \"" + *v + "\"";
            }
            if (a == "--frames") {
                if (n < 0 || n > 100000000) return "--frames must be between 0 and 100000000";
                o.frames = static_cast<int>(n);
            } else if (a == "--seed") {
                if (n < 0) return "--seed must not be negative";
                o.seed = static_cast<uint64_t>(n);
            } else if (a == "--chapter") {
                if (n < 0 || n > 1000000) return "--chapter must be a chapter index (0 or more)";
                o.chapter = static_cast<int>(n);
            } else if (a == "--notification") {
                if (n < 0 || n > 2147483647) return "--notification needs a notification id (0 or more)";
                o.notification = static_cast<int>(n);
            } else {
                if (n < -1000000000 || n > 1000000000) return "--add-money is out of range";
                o.addMoney = static_cast<int>(n);
            }
        } else if (a == "--now") {
            auto v = value("--now");
            platform::LocalDateTime t{};
            char tail = 0;
            if (!v ||
                std::sscanf(v->c_str(), "%4d-%2d-%2d %2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                            &t.minute, &tail) != 5 ||
                t.year < 1970 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 ||
                t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59)
                return "--now needs a local time \"YYYY-MM-DD HH:MM\"";
            t.second = 0;
            o.now = t;
        } else if (a == "--dt") {
            auto v = value("--dt");
            float f = 0;
            if (!v || !ParseFloat(*v, f) || !(f > 0.0f) || f > 1.0f)
                return "--dt needs a frame time in seconds (0 < dt <= 1)";
            o.dt = f;
        } else if (a == "--data-dir" || a == "--report" || a == "--replay" || a == "--trace" ||
                   a == "--screenshot") {
            auto v = value(a.c_str());
            if (!v || v->empty()) return a + " needs a value";
            if (a == "--data-dir")
                o.dataDir = *v;
            else if (a == "--report")
                o.reportFile = *v;
            else if (a == "--replay")
                o.replayFile = *v;
            else if (a == "--trace")
                o.traceFile = *v;
            else if (!EndsWithPng(*v))
                return "--screenshot needs a file name ending in .png, got \"" + *v + "\"";
            else
                o.screenshotFile = *v;
        } else {
            return "unknown argument \"" + a + "\" (see --help)";
        }
    }
    return std::nullopt;
}

int PressOrder(const platform::GameObject& o) {
    int order = 0;
    for (auto* sr : o.GetComponents<platform::SpriteRenderer>()) order = std::max(order, sr->sortingOrder);
    return order;
}

void AddGameModules(platform::Engine& engine, bool headless, const platform::Replay* replay) {
    platform::Input::Reset();
    if (replay) engine.AddModule<platform::ReplayPlayer>(*replay);
    engine.AddModule<platform::InputModule>();
    platform::Input::SetSortingOrderProvider(PressOrder);
    engine.AddModule<platform::UiModule>();
    engine.AddModule<platform::PhysicsWorld>();
    engine.AddModule<platform::AudioModule>(headless);
}

GameRun::GameRun(Options options) : options_(std::move(options)) {}

GameRun::~GameRun() {
    platform::ReleaseHttpStart(/*drop=*/true);  // a run that ended before its second frame
    const bool hadEngine = engine_ != nullptr;
    engine_.reset();
    window_.reset();
    // The sound worker may still be writing clips into the data directory's
    // cache; it stops here, so a scratch directory removed below stays gone.
    if (hadEngine) platform::AudioModule::ShippedClips()->FinishBackgroundWork();
    if (!scratchDir_.empty()) {
        platform::Files::UnlockDataDir();
        std::error_code ec;
        std::filesystem::remove_all(scratchDir_, ec);
    }
}

std::optional<int> GameRun::Start() {
    const Options& options = options_;
    InstallQuitSignals();
    // HTTP requests wait for the first frame to be on screen (see HoldHttpStart).
    platform::HoldHttpStart();
    // Scripted runs play in a directory of their own, so a test or a replay
    // never moves a player's level or spends their coins.
    const bool scripted = options.headless || !options.replayFile.empty();
    // ...and there every delay of a service runs on the game clock.
    platform::SetScriptedRun(scripted);
    platform::MainThread::SetQuitCheck([] { return g_quitSignal != 0; });
    if (!options.dataDir.empty()) {
        platform::Files::SetDataDir(options.dataDir);
    } else if (scripted && !platform::Files::DataDirFromEnvironment()) {
        std::string why;
        auto dir = platform::Files::MakeTempDir("run", &why);
        if (!dir) {
            Tell(options, why, 1);
            return 1;
        }
        scratchDir_ = *dir;
        platform::Files::SetDataDir(*dir);
    }
    std::string why;
    if (!platform::Files::LockDataDir(&why)) {
        Tell(options, why, 1);
        return 1;
    }
    // Temp files of saves cut short by a kill (the record, the preferences,
    // the reminders, the sound cache) go before anything reads the folder.
    platform::Files::SweepStaleTemps(platform::Files::DataDir());
    platform::Files::SweepStaleTemps(platform::Files::DataDir() + "/cache/sounds");
    // A file that is there but cannot be read may hold the player's progress:
    // stop rather than play on and overwrite it.
    if (auto e = Quorlan::GameUtils::PlayerFileReadError()) {
        Tell(options, "the player's save cannot be read: " + *e + ". It is left as it is.", 1);
        return 1;
    }
    if (auto e = platform::Prefs::FileReadError()) {
        Tell(options, "the player's preferences cannot be read: " + *e + ". They are left as they are.", 1);
        return 1;
    }
    // The display connection first, while this is the only thread: Xlib reads
    // its input method's tables a character at a time, and that costs twice
    // as much once a second thread exists (every read then takes a lock).
    if (!options.headless) {
        window_.emplace();
        if (auto err = window_->StartVideo()) {
            platform::Log::Warning(*err);
            std::cerr << "longreach: no display available; use --headless\n";
            return 2;
        }
    }
    // Art that cannot be read is a bad data file of the game: say so before play.
    // With a window, the art, the fonts (with their first glyph pages) and the
    // first scene are read on a worker while the window opens (the graphics
    // driver's start-up keeps the main thread busy for tens of milliseconds);
    // the main thread uses none of them until the check below.
    auto badArt = [] {
        const std::string& bad = platform::SpriteLibrary::SharedLoadError();
        if (bad.empty()) return false;
        std::cerr << "longreach: bad data file: " << bad.substr(0, bad.find('\n')) << "\n";
        return true;
    };
#ifndef LONGREACH_NO_THREADS
    std::jthread artReader;
    if (!options.headless) {
        platform::Files::AssetDir();  // settled here, not raced for by the two threads
        const bool firstScene = !options.chapter && options.replayFile.empty();
        artReader = std::jthread([firstScene] { ReadAhead(firstScene); });
    }
#endif
    const bool artAfterWindow = kArtOnWorker && !options.headless;
    if (!artAfterWindow && badArt()) return 2;
    // The sounds are made (or read from their cache) on a worker from here on,
    // while the window opens and the scene loads.
    platform::AudioModule::ShippedClips();
    platform::Random::Seed(options.seed);
    platform::Prefs::Load();
    platform::Settings::Reload();
    if (auto bad = platform::Settings::Validate()) {
        std::cerr << "longreach: bad settings: " << *bad << "\n";
        return 2;
    }
    platform::SetLaunchNotification(options.notification);
    if (options.now) platform::Clock::SetLocal(*options.now);

    Options run = options;
    if (!options.replayFile.empty()) {
        try {
            replay_ = platform::Replay::Load(options.replayFile);
        } catch (const std::exception& e) {
            std::cerr << "longreach: bad replay file: " << e.what() << "\n";
            return 2;
        }
        // A replay's taps are screen pixels of a screen whose world view was
        // not moved up by the banner strip.
        platform::Settings::Override({{"ads", {{"banner", {{"reserveStrip", false}}}}}});
        if (!run.chapter && replay_->chapter) {
            run.chapter = replay_->chapter;
            run.chapterFromReplay = true;
        }
    }

    // The window comes first: the screen size it sets is what the game lays out for.
    if (window_) {
        if (auto err = window_->Open("Longreach")) {
            platform::Log::Warning(*err);
            std::cerr << "longreach: no display available; use --headless\n";
            return 2;
        }
    }
#ifndef LONGREACH_NO_THREADS
    if (artReader.joinable()) artReader.join();
#endif
    if (artAfterWindow && badArt()) return 2;

    engine_ = std::make_unique<platform::Engine>();
    platform::Application::quitRequested = false;
    AddGameModules(*engine_, options.headless, replay_ ? &*replay_ : nullptr);
    if (!options.traceFile.empty()) {
        auto* trace = engine_->AddModule<TraceModule>(options.traceFile);
        if (!trace->IsOpen()) {
            std::cerr << "longreach: cannot write the trace file " << options.traceFile << "\n";
            return 2;
        }
    }
    auto* render = engine_->AddModule<platform::RenderModule>();
    if (window_) {
        window_->Attach(*render);
        if (!scratchDir_.empty()) window_->SetScreenshotDir(".");
    }
    if (replay_) session_.expect = replay_->expect;
    if (auto err = session_.Start(run)) {
        std::cerr << "longreach: " << *err << "\n";
        return 2;
    }
    // A replay runs past its last event long enough for the outcome to show.
    // Headless runs stop after a fixed count; the window runs until closed
    // unless --frames or a replay bounds it.
    frames_ = options.frames;
    if (!frames_ && (replay_ || !window_))
        frames_ = replay_ ? static_cast<int>(replay_->LastFrame()) + 240 : 600;
    // Replays are recorded per frame, so they keep the fixed frame time in the window too.
    realTime_ = window_ && !replay_;
    return std::nullopt;
}

const std::string& GameRun::ReplayError() const {
    static const std::string none;
    auto* player = engine_ ? engine_->GetModule<platform::ReplayPlayer>() : nullptr;
    return player ? player->Error() : none;
}

bool GameRun::Step() {
    if ((frames_ && frame_ >= *frames_) || session_.Finished() || g_quitSignal) return false;
    // The game asked to end (a scene that cannot start), or a replay's tap found nothing to press.
    if (platform::Application::quitRequested || !ReplayError().empty()) return false;
    if (frame_ == 1) platform::ReleaseHttpStart();
    if (window_ && !window_->PollEvents(engine_->GetScene())) return false;
    float dt = realTime_ ? window_->FrameTime() : options_.dt;
    session_.BeforeFrame(frame_);
    engine_->Frame(dt);
    session_.AfterFrame(frame_);
    if (window_) window_->Present();
    ++frame_;
    MarkStartup();
    return true;
}

// LONGREACH_STARTUP_MARKS=1 prints the monotonic clock (ns) when the first
// frame is drawn and when the home screen first shows, for the start-up
// benchmark; "home" also ends the run there.
void GameRun::MarkStartup() {
    static const char* marks = std::getenv("LONGREACH_STARTUP_MARKS");
    if (!marks || homeMarked_) return;
    auto now = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    };
    if (frame_ == 1) std::fprintf(stderr, "startup-mark first-frame %lld\n", now());
    if (GameSession::Screen() == "home") {
        homeMarked_ = true;
        std::fprintf(stderr, "startup-mark home %lld\n", now());
        if (std::string(marks) == "home") platform::Application::quitRequested = true;
    }
}

int GameRun::Finish() {
    const Options& options = options_;
    int code = session_.Finish(options);
    if (!ReplayError().empty()) {
        std::cerr << "longreach: " << ReplayError() << "\n";
        code = 2;
    } else if (platform::Application::quitRequested) {
        if (!platform::Application::quitMessage.empty())
            std::cerr << "longreach: " << platform::Application::quitMessage << "\n";
        if (platform::Application::quitCode != 0) code = platform::Application::quitCode;
    }
    if (!options.screenshotFile.empty()) {
        std::string error;
        if (!platform::RenderModule::SaveScreenshot(engine_->GetScene(), options.screenshotFile, 1080, 1920,
                                                    &error)) {
            std::cerr << "longreach: the screenshot could not be saved: " << error << "\n";
            if (code == 0) code = 2;
        }
    }
    std::string prefsError;
    if (!platform::Prefs::Save(&prefsError)) {
        std::cerr << "longreach: the preferences could not be saved: " << prefsError << "\n";
        if (code == 0) code = 1;
    }
    // Every change of the record was saved as it happened; wait for the last write.
    try {
        Quorlan::GameUtils::FlushPlayerData();
    } catch (const std::exception& e) {
        std::cerr << "longreach: the player record could not be saved: " << e.what() << "\n";
        if (code == 0) code = 1;
    }
    if (auto* audio = engine_->GetModule<platform::AudioModule>()) audio->ReleaseForExit();
    platform::Haptics::Release();
    // Transfers still running are cut short and their threads joined.
    platform::Services::Reset();
    return code;
}

int Run(const Options& options) {
    GameRun run(options);
    if (auto code = run.Start()) return *code;
    while (run.Step()) {
    }
    return run.Finish();
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options o;
    if (auto err = ParseArgs(args, o)) {
        std::cerr << "longreach: " << *err << "\n";
        return 2;
    }
    if (o.help) {
        std::cout << HelpText();
        return 0;
    }
    return Run(o);
}

}  // namespace app
