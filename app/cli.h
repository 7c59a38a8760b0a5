#pragma once
// The verbs of the kiln executable. Each takes its arguments after the verb, prints `--help`,
// and reports errors as one line on stderr with a non-zero exit.
#include <functional>
#include <string>
#include <vector>

namespace kiln::app {

struct Verb {
    std::string name;
    std::string summary;
    std::string usage;  // shown by --help
    std::function<int(const std::vector<std::string>& args)> run;
};

const std::vector<Verb>& Verbs();

// One error line and the exit code to return.
int Fail(const std::string& message);

// Argument helpers: "--out X" style options and flags.
struct Args {
    std::vector<std::string> positional;
    bool Has(const std::string& flag) const;
    std::string Value(const std::string& option, const std::string& fallback = "") const;
    std::vector<std::string> raw;
};
// Parses args; options listed in `withValue` take the next argument. Unknown options are errors.
bool ParseArgs(const std::vector<std::string>& in, const std::vector<std::string>& flags,
               const std::vector<std::string>& withValue, Args& out, std::string& error);

int RunImport(const std::vector<std::string>& args);
int RunInfo(const std::vector<std::string>& args);
int RunMesh(const std::vector<std::string>& args);
int RunSamples(const std::vector<std::string>& args);
int RunPlay(const std::vector<std::string>& args);
class DesktopHost;
// The home page's "Start over": the game's and the host's data wiped, a fresh first run from
// "Loading".
// The home page's entries to the other scenes ("Attendance", "Spin", "Island") and "FreshStart".
class HomePage;
void AddHomeEntries(HomePage& page, DesktopHost& host, const std::string& samples);
void StartOver(DesktopHost& host, const std::string& samples);
int RunRender(const std::vector<std::string>& args);
int RunThumbnails(const std::vector<std::string>& args);
int RunVideo(const std::vector<std::string>& args);

}  // namespace kiln::app
