/*
 * Holds the argument handling and the error line that the verbs share, and the samples verb
 * itself. ParseArgs sorts the arguments against the two lists a verb gives it: options go to raw,
 * a value right behind its option, and the rest to positional. Has and Value then read raw, so
 * ParseArgs has to succeed before either is asked.
 */
#include "app/cli.h"

#include <algorithm>
#include <cstdio>

#include "app/samples.h"

namespace kiln::app {

int Fail(const std::string& message) {
    std::fprintf(stderr, "kiln: %s\n", message.c_str());
    return 1;
}

bool Args::Has(const std::string& flag) const { return std::find(raw.begin(), raw.end(), flag) != raw.end(); }

std::string Args::Value(const std::string& option, const std::string& fallback) const {
    for (size_t i = 0; i + 1 < raw.size(); ++i)
        if (raw[i] == option) return raw[i + 1];
    return fallback;
}

bool ParseArgs(const std::vector<std::string>& in, const std::vector<std::string>& flags,
               const std::vector<std::string>& withValue, Args& out, std::string& error) {
    out = {};
    for (size_t i = 0; i < in.size(); ++i) {
        const std::string& a = in[i];
        // A lone "-" and an empty string count as positional; a longer argument with a leading
        // dash must be on one of the two lists.
        if (a.size() > 1 && a[0] == '-') {
            if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
                out.raw.push_back(a);
            } else if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
                if (i + 1 >= in.size()) {
                    error = "option " + a + " needs a value";
                    return false;
                }
                out.raw.push_back(a);
                // The value is taken whatever it looks like, so "--yaw -30" puts "--yaw" and "-30"
                // side by side in raw.
                out.raw.push_back(in[++i]);
            } else {
                error = "unknown option " + a;
                return false;
            }
        } else {
            out.positional.push_back(a);
        }
    }
    return true;
}

int RunSamples(const std::vector<std::string>& in) {
    Args args;
    std::string error;
    if (!ParseArgs(in, {"--help"}, {}, args, error)) return Fail(error);
    if (args.Has("--help")) {
        std::puts("usage: kiln samples DIR\n  Writes the sample models and pictures the home page lists into DIR.");
        return 0;
    }
    if (args.positional.size() != 1) return Fail("samples needs exactly one DIR (see kiln samples --help)");
    if (!WriteSamples(args.positional[0])) return Fail("could not write every sample into " + args.positional[0]);
    return 0;
}

}  // namespace kiln::app
