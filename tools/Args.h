#pragma once
// A small reader of "--name value" options and positional arguments.
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    std::set<std::string> flags;

    bool has(const std::string& flag) const { return flags.count(flag) > 0; }
    std::string option(const std::string& name, const std::string& fallback = "") const
    {
        auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
    bool hasOption(const std::string& name) const { return options.count(name) > 0; }
    std::string required(const std::string& name) const
    {
        if (!hasOption(name))
            throw UsageError("missing " + name);
        return options.at(name);
    }
};

// valueOptions take the next argument; flagOptions stand alone; anything else starting
// with "--" is a usage error.
inline Args parseArgs(const std::vector<std::string>& argv, const std::set<std::string>& valueOptions,
                      const std::set<std::string>& flagOptions)
{
    Args a;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& s = argv[i];
        if (s.rfind("--", 0) == 0 && s.size() > 2) {
            if (valueOptions.count(s)) {
                if (i + 1 >= argv.size())
                    throw UsageError(s + " needs a value");
                a.options[s] = argv[++i];
            } else if (flagOptions.count(s)) {
                a.flags.insert(s);
            } else {
                throw UsageError("unknown option " + s);
            }
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

}  // namespace cli
