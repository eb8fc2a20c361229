// The game started where no screen can show it: it must say so and end with a failure status,
// never fall back to a video driver that draws into nothing and run unseen.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable, and RunProgram reads the parent's
// environment through it.
extern char** environ;

namespace {

// The defaults describe a program that could not be started: not exited, status -1 and no output.
// A program killed by a signal gives the same first two values, but keeps the text it wrote before
// that.
struct Outcome {
    bool exited = false;
    int status = -1;
    std::string error_output;
};

// Runs `program` with the current environment less `drop`, plus `add`; kills it after 60 s.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& drop,
            const std::vector<std::string>& add) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool dropped = false;
        for (const std::string& name : drop) {
            // The "=" is part of the match and the match must start at position 0, so dropping
            // DISPLAY removes "DISPLAY=:0" and keeps "WAYLAND_DISPLAY=...".
            dropped = dropped || entry.rfind(name + "=", 0) == 0;
        }
        if (!dropped) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), add.begin(), add.end());
    std::vector<char*> envp;
    for (std::string& entry : env) {
        // These pointers lead into the strings of `env`, so `env` must neither change nor go away
        // before posix_spawn has returned.
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    int pipe_fds[2];
    Outcome outcome;
    if (pipe(pipe_fds) != 0) {
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its own write end. While it stayed open, read would not report the
    // end of the stream after the child exits, and the loop would run to its deadline.
    close(pipe_fds[1]);
    if (spawned != 0) {
        close(pipe_fds[0]);
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[4096];
    for (;;) {
        pollfd fd{pipe_fds[0], POLLIN, 0};
        // The wait is cut into slices of 200 ms so that the deadline below is checked even when
        // the child writes nothing.
        if (poll(&fd, 1, 200) > 0) {
            const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            outcome.error_output.append(buffer, static_cast<std::size_t>(n));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
    }
    close(pipe_fds[0]);
    int status = 0;
    // This collects the child after the end of its output as well as after SIGKILL, so no zombie
    // is left. A killed child makes WIFEXITED false, which gives status -1.
    waitpid(pid, &status, 0);
    outcome.exited = WIFEXITED(status);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(NoDisplay, TheGameSaysSoAndFails) {
    // A console with a graphics card could really show the game full screen.
    if (std::filesystem::exists("/dev/dri")) {
        GTEST_SKIP() << "a DRM device is present";
    }
    const std::string game = std::string(SORINE_TEST_OUT_DIR) + "/corvane_sorine_stg";
    ASSERT_TRUE(std::filesystem::exists(game));
    struct Case {
        const char* name;
        std::vector<std::string> add;
    };
    const Case cases[] = {
        {"nothing set", {}},
        {"a display that does not answer", {"DISPLAY=:9999", "WAYLAND_DISPLAY=sorine-none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> add = c.add;
        // RunProgram drops the inherited ASAN_OPTIONS and adds this one, so the child sees a
        // single entry. With leak detection off, a leak report cannot replace the exit status that
        // the test checks.
        add.push_back("ASAN_OPTIONS=detect_leaks=0");
        const Outcome outcome =
            RunProgram(game, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ASAN_OPTIONS"}, add);
        EXPECT_TRUE(outcome.exited) << "still running after a minute";
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.error_output.find("No display"), std::string::npos) << outcome.error_output;
    }
}

}  // namespace
