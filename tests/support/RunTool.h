// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a command line and collects its standard output (and, where asked, its
// standard error) as lines; or runs a program with a terminal for its standard
// error, as a user at a shell has.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvex::testing {

struct ToolResult {
    int exitCode = -1;
    std::vector<std::string> lines;    // standard output
    std::vector<std::string> errLines; // standard error, when asked for
};

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The lines again as one text, a line end after each: for a failure's message.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

inline ToolResult RunTool(const std::string& commandLine) {
    ToolResult result;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::string text;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        text.push_back(static_cast<char>(c));
    }
    result.lines = SplitLines(text);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The same, with standard error collected too.
inline ToolResult RunToolWithErrors(const std::string& commandLine) {
    char path[] = "/tmp/korvex-stderr-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd >= 0) {
        ::close(fd);
    }
    ToolResult result = RunTool("(" + commandLine + ") 2>'" + path + "'");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    result.errLines = SplitLines(text.str());
    ::unlink(path);
    return result;
}

// Runs `argv` with a pseudo-terminal as its standard error and /dev/null as its
// standard output; returns what it wrote to the terminal and its exit status.
inline std::pair<std::string, int> RunWithTerminalStderr(const std::vector<std::string>& argv) {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return {"", -1};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::setsid();
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(slave);
    std::string written;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break; // EIO once the child has gone and the terminal is closed
        }
        written.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {written, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace korvex::testing
