/*
 * Saves a chapter flow given as DOT text, either unchanged or as a picture. An empty answer from
 * formatFor means plain DOT; otherwise the text goes into a temporary file that a forked dot
 * process reads while the parent waits. Failures come back as messages.
 */
#include "FlowGraphOutput.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace htcontent {

namespace fs = std::filesystem;

std::string FlowGraphOutput::formatFor(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The extension is in lower case by now, so Flow.SVG gives "svg"; substr(1) drops the dot,
    // ready for the -T option.
    if (ext == ".svg" || ext == ".png" || ext == ".pdf") return ext.substr(1);
    return "";
}

std::string FlowGraphOutput::write(const std::string& dot, const std::string& path) {
    std::string format = formatFor(path);
    if (format.empty()) {
        std::ofstream out(path, std::ios::binary);
        out << dot;
        return out ? "" : "cannot write " + path;
    }
    // dot reads the graph from a temporary file; it is run directly (no shell), so the output
    // path is passed as one argument whatever characters it holds.
    std::string tmpl = (fs::temp_directory_path() / "honeytale-flow-XXXXXX").string();
    // mkstemp replaces the six X inside tmpl itself, so tmpl holds the real file name from here
    // on.
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return std::string("cannot create a temporary file: ") + std::strerror(errno);
    {
        std::ofstream out(tmpl, std::ios::binary);
        out << dot;
    }
    close(fd);
    std::string typeArg = "-T" + format;
    pid_t pid = fork();
    if (pid < 0) {
        std::remove(tmpl.c_str());
        return std::string("cannot start dot: ") + std::strerror(errno);
    }
    if (pid == 0) {
        const char* argv[] = {"dot", typeArg.c_str(), "-o", path.c_str(), tmpl.c_str(), nullptr};
        execvp("dot", const_cast<char* const*>(argv));
        // Reached when execvp fails. _exit leaves the parent's copied buffers and exit handlers
        // alone, and the parent reads 127 as a missing dot.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::remove(tmpl.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        return "Graphviz's dot is not installed (or not on PATH); write DOT text with -o FILE.dot";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "dot failed to render " + path;
    return "";
}

} // namespace htcontent
