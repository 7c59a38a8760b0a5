#include "app/cli.h"

#include <algorithm>
#include <cstdio>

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
        if (a.size() > 1 && a[0] == '-') {
            if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
                out.raw.push_back(a);
            } else if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
                if (i + 1 >= in.size()) {
                    error = "option " + a + " needs a value";
                    return false;
                }
                out.raw.push_back(a);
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

}  // namespace kiln::app
