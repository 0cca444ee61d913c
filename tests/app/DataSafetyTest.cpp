// The player's files through the command line: scripted runs never touch
// them, one game per data directory, files that cannot be read stop the run
// untouched, a quit signal still saves, and every failure ends in one clear
// line and a non-zero exit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "RunGame.h"
#include "TestSupport.h"
#include "economy/GameUtils.h"

namespace fs = std::filesystem;

namespace {

using app_test::Result;
using app_test::RunGame;
using app_test::Slurp;

// Counts matching lines, not matches: a line that holds `part` twice still adds one, because the
// comparison is a bool added as 0 or 1. The tests use it to show that a failure was reported once
// and not repeated.
size_t CountLines(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
    return n;
}

// A data directory holding a player's progress: level 9, 300 coins.
std::string MakeProgress(const std::string& dir) {
    fs::create_directories(dir);
    // The stored level is an index from zero, so the 8 here is the level 9 named above.
    std::ofstream(dir + "/prefs.json") << R"({"int": {"Current Level": 8, "Real Level": 7}})";
    UserData u;
    u.Money = 300;
    // The record goes through the game's own serializer, so the run reads it as a real save. The
    // temporary stream closes at the end of the statement, which puts the bytes in the file before
    // the Slurp below reads them.
    std::ofstream(dir + "/player.quorlan", std::ios::binary) << Quorlan::GameUtils::SerializePlayerData(u);
    // Joined in the same order as in Snapshot, so a caller can compare this result directly with a
    // later Snapshot.
    return Slurp(dir + "/prefs.json") + Slurp(dir + "/player.quorlan");
}

// Both files as one string: a changed byte in either one makes two snapshots differ.
std::string Snapshot(const std::string& dir) {
    return Slurp(dir + "/prefs.json") + Slurp(dir + "/player.quorlan");
}

}  // namespace

TEST(DataSafety, ScriptedRunsNeverTouchThePlayersFiles) {
    std::string home = testing_support::MakeTempDir("safety-home");
    std::string tmp = testing_support::MakeTempDir("safety-tmp");
    // The player's directory lies under the HOME given to the runs, at the default place for user
    // data when XDG_DATA_HOME is empty. A run that fell back to that default would therefore hit
    // these files and show up in the snapshot.
    std::string player = home + "/.local/share/longreach";
    const std::string before = MakeProgress(player);
    const std::string replay = std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays/chapter03_win.json";
    const std::string env = "HOME=" + home + " XDG_DATA_HOME= TMPDIR=" + tmp;
    // Three ways to script a run: plain frames, a change of balance, and a replay with output
    // files. If the second one reached the player's save, its 300 coins would become 350.
    const std::vector<std::string> runs = {
        "--headless --chapter 0 --frames 5", "--headless --add-money 50 --frames 2",
        "--headless --replay " + replay + " --report " + tmp + "/r.json --screenshot " + tmp + "/s.png"};
    for (const std::string& args : runs) {
        Result r = RunGame(args, env);
        EXPECT_EQ(r.code, 0) << args << ": " << r.err;
        EXPECT_EQ(Snapshot(player), before) << args;
    }
    // The runs' own directories are gone; only the report and picture stay.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp)) left.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with the expected list.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"r.json", "s.png"}));

    // With the directory named, a run plays in it, but --chapter leaves the stored level alone.
    Result r = RunGame("--headless --chapter 0 --frames 5 --add-money 1 --data-dir " + player);
    ASSERT_EQ(r.code, 0) << r.err;
    // The chapter played is 0 while the stored index is 8, so finding 0 here would mean that
    // --chapter had overwritten the player's progress.
    EXPECT_EQ(Slurp(player + "/prefs.json").find("\"Current Level\": 0"), std::string::npos)
        << Slurp(player + "/prefs.json");
    EXPECT_NE(Slurp(player + "/prefs.json").find("\"Current Level\": 8"), std::string::npos);
    // 300 + 1 = 301 proves that this run did save into the named directory. Without it, the
    // unchanged level above could simply mean that nothing was written.
    EXPECT_EQ(Quorlan::GameUtils::DeserializeUserData(Slurp(player + "/player.quorlan")).Money, 301);
}

// What counts is the flock held on the lock file, not that the file exists or which process id it
// contains. The test goes through a leftover file with no lock, a lock held by this process, and
// the same file after the lock is released.
TEST(DataSafety, OneGamePerDataDirectoryAndAStaleLockNeverBlocks) {
    std::string dir = testing_support::MakeTempDir("safety-lock");
    {
        // A lock file left by a process that is gone.
        std::ofstream(dir + "/longreach.lock") << "999999\n";
        Result r = RunGame("--headless --frames 2 --data-dir " + dir);
        EXPECT_EQ(r.code, 0) << r.err;
    }
    // The descriptor must stay open through the refused runs, since closing it releases the lock.
    // O_CREAT covers the case where no lock file remains after the run above.
    int fd = ::open((dir + "/longreach.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes the test fail at once, instead of hanging, if something still holds the lock.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first because a shorter id would leave the tail of a longer one: "1234\n" written
    // over "999999\n" would read "1234\n9\n".
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ASSERT_EQ(::pwrite(fd, pid.data(), pid.size(), 0), static_cast<ssize_t>(pid.size()));
    // Written after the first run has ended, so the snapshot below starts from known contents
    // whatever that run saved.
    MakeProgress(dir);
    const std::string before = Snapshot(dir);
    // Headless, and for the window (refused before any window opens).
    for (const std::string& mode : {std::string("--headless --frames 2"), std::string("--frames 2")}) {
        // With both display variables unset, there is no X11 or Wayland display to reach, yet the
        // window run must still fail with the lock message and not with one about the display.
        Result r = RunGame(mode + " --add-money 5 --data-dir " + dir, "-u DISPLAY -u WAYLAND_DISPLAY");
        EXPECT_EQ(r.code, 1) << mode << ": " << r.err;
        EXPECT_NE(r.err.find("another copy of the game (process " + std::to_string(::getpid()) +
                             ") is using the data directory " + dir),
                  std::string::npos)
            << r.err;
    }
    // Each refused run asked for 5 more coins, so a write by either would have changed the 300 in
    // the save.
    EXPECT_EQ(Snapshot(dir), before);
    ::close(fd);
    // The file still names this test process, which is alive, but the lock went with the
    // descriptor, so the run must be let in.
    Result r = RunGame("--headless --frames 2 --add-money 5 --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST(DataSafety, AFileThatCannotBeReadStopsTheRunAndStaysAsItIs) {
    struct Case {
        const char* what;
        std::string file;
        std::string message;
    } cases[] = {
        {"save", "player.quorlan", "the player's save cannot be read"},
        {"preferences", "prefs.json", "the player's preferences cannot be read"},
    };
    for (const auto& c : cases) {
        std::string dir = testing_support::MakeTempDir("safety-unreadable");
        // A directory at the file's path cannot be read as a file even by root, which permission
        // bits would not guarantee. The inner "kept" directory shows whether the game removed or
        // replaced what it found.
        fs::create_directories(dir + "/" + c.file + "/kept");
        Result r = RunGame("--headless --frames 2 --add-money 5 --data-dir " + dir);
        EXPECT_EQ(r.code, 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(dir + "/" + c.file + " is a directory"), std::string::npos) << r.err;
        EXPECT_EQ(CountLines(r.err, "longreach:"), 1u) << r.err;
        EXPECT_TRUE(fs::is_directory(dir + "/" + c.file + "/kept")) << c.what;
        // The unreadable entry must not be set aside under a .bad name either; it stays where it
        // was.
        EXPECT_FALSE(fs::exists(dir + "/" + c.file + ".bad")) << c.what;
    }
    std::string parent = testing_support::MakeTempDir("safety-notadir");
    // The second kind of failure: the data directory's own path leads to a regular file, so
    // nothing can be opened beneath it.
    std::ofstream(parent + "/file") << "x";
    Result r = RunGame("--headless --frames 2 --data-dir " + parent + "/file");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("the data directory " + parent + "/file cannot be used"), std::string::npos)
        << r.err;
    EXPECT_EQ(CountLines(r.err, "longreach:"), 1u) << r.err;
}

namespace {

// Starts the game in the background with stderr in `errFile`.
pid_t Start(const std::vector<std::string>& args, const std::string& errFile) {
    pid_t pid = ::fork();
    // The child never returns into the test: execv replaces it, or _exit ends it with 127 without
    // running the exit handlers and stream flushes inherited from the test process.
    if (pid == 0) {
        // Descriptor 2 stays open across execv, so the game's messages land in the file from its
        // first line.
        FILE* err = std::freopen(errFile.c_str(), "w", stderr);
        (void)err;
        std::vector<char*> argv;
        std::string bin = LONGREACH_TEST_BINARY;
        argv.push_back(bin.data());
        // execv takes pointers to writable characters while `args` is const, hence the copy. `bin`
        // and `copy` must outlive the call because argv only points into them.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(bin.c_str(), argv.data());
        ::_exit(127);
    }
    // Reached in the parent only, with the child's id, or -1 if fork failed; the caller checks for
    // that.
    return pid;
}

// Polls up to 1000 times with 10 ms between tries, so it gives up after roughly ten seconds plus
// the time spent in `ready`. The first check comes before any sleep.
bool WaitFor(const std::function<bool()>& ready) {
    for (int i = 0; i < 1000; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Blocks until the child ends. Death by signal becomes 128 plus its number, so a game killed by an
// unhandled SIGHUP (1) gives 129 and cannot pass for the 0 or 1 the test expects.
int Reap(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(DataSafety, AQuitSignalEndsTheRunWithItsFinalSaveAndAFailedOneSaysSoOnce) {
    for (bool removeDir : {false, true}) {
        SCOPED_TRACE(removeDir ? "the data directory is gone" : "a plain hang-up");
        std::string dir = testing_support::MakeTempDir("safety-hup");
        // Kept in a directory of its own, so that moving the data directory away does not take the
        // error output with it.
        std::string errFile = testing_support::MakeTempDir("safety-hup-err") + "/err.txt";
        pid_t pid =
            Start({"--headless", "--frames", "100000000", "--add-money", "5", "--data-dir", dir}, errFile);
        ASSERT_GT(pid, 0);
        // --add-money saves the record at once; the preferences are saved at the end.
        ASSERT_TRUE(WaitFor([&] { return fs::exists(dir + "/player.quorlan"); }));
        std::error_code ec;
        // Removed so that finding the file after the signal proves the closing save wrote it. The
        // error code overload keeps a missing file from throwing.
        fs::remove(dir + "/prefs.json", ec);
        if (removeDir) {
            // A file in the directory's place: nothing can write there any more.
            // The running game may be writing into the directory or making it
            // again, so it is moved away and the file renamed into its place
            // until that sticks; the moved copies go once the game has ended.
            std::ofstream(dir + ".block") << "in the way";
            // Each round moves the directory aside, then renames the file into its place. If the
            // game has made the directory again in between, the second rename fails, because a
            // file cannot replace a directory, and the next round tries again with a new ".gone"
            // number.
            for (int i = 0; i < 100 && !fs::is_regular_file(dir); ++i) {
                fs::rename(dir, dir + ".gone" + std::to_string(i), ec);
                fs::rename(dir + ".block", dir, ec);
            }
            ASSERT_TRUE(fs::is_regular_file(dir));
        }
        ::kill(pid, SIGHUP);
        int code = Reap(pid);
        std::string err = Slurp(errFile);
        if (!removeDir) {
            EXPECT_EQ(code, 0) << err;
            EXPECT_TRUE(fs::exists(dir + "/prefs.json"));
        } else {
            EXPECT_EQ(code, 1) << err;
            // The end of the run says it once (a save during play may have logged it as it failed).
            EXPECT_EQ(CountLines(err, "longreach: the preferences could not be saved"), 1u) << err;
            EXPECT_NE(err.find("longreach: the preferences could not be saved: cannot write " + dir +
                               "/prefs.json"),
                      std::string::npos)
                << err;
            EXPECT_EQ(err.find("unknown error"), std::string::npos) << err;
            // The message must name the file the player knows, not the temporary name used while
            // writing it.
            EXPECT_EQ(err.find(".tmp"), std::string::npos) << err;
            // Covers every number the loop above could have used; remove_all on a path that does
            // not exist does nothing, so the count of rounds need not be kept.
            for (int i = 0; i < 100; ++i) fs::remove_all(dir + ".gone" + std::to_string(i), ec);
        }
    }
}

TEST(DataSafety, CommandLineMessagesSayWhatIsWrong) {
    std::string dir = testing_support::MakeTempDir("safety-cli");
    std::string replay = dir + "/far.json";
    // Valid JSON with no events, which leaves the chapter number as the thing to complain about.
    std::ofstream(replay) << R"({"chapter": 99, "expect": "complete", "events": []})";
    // `message` must appear in stderr and `absent` must not. The twenty-digit values, about 1e20,
    // exceed even an unsigned 64-bit integer (about 1.8e19), so they must be caught as overflow
    // and not wrapped or cut to a usable number.
    struct Case {
        std::string args, message, absent;
    } cases[] = {
        {"--headless --frames 99999999999999999999", "--frames 99999999999999999999 is too large", ""},
        {"--headless --seed 99999999999999999999", "--seed 99999999999999999999 is too large", ""},
        {"--headless --replay " + replay,
         "the replay " + replay + " plays chapter 99, which is past the last chapter", "--chapter"},
        {"--headless --frames 1 --add-money -5",
         "--add-money -5 would leave a negative balance (the player has 0 coins)", ""},
        {"--headless --frames 1 --screenshot shot.jpg", "--screenshot needs a file name ending in .png", ""},
        {"--headless --frames 1 --report " + dir + "/no-such-dir/r.json", dir + "/no-such-dir/r.json",
         ".tmp"},
    };
    for (const auto& c : cases) {
        Result r = RunGame(c.args);
        // Mistakes on the command line end with 2, unlike the data directory failures above, which
        // end with 1.
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // An empty string is found at position 0 of any text, so checking it would always fail;
        // empty here means there is nothing to rule out.
        if (!c.absent.empty()) {
            EXPECT_EQ(r.err.find(c.absent), std::string::npos) << c.args << ": " << r.err;
        }
    }
    std::string out = dir + "/help.txt";
    // Only stdout is redirected, so the help has to be printed there, and with exit code 0, to be
    // found in the file.
    ASSERT_EQ(std::system((std::string(LONGREACH_TEST_BINARY) + " --help >" + out).c_str()), 0);
    std::string help = Slurp(out);
    for (const char* part : {"F11", "F12", "LONGREACH_DATA_DIR", "--data-dir"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}
