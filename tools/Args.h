#pragma once
// A small reader of "--name value" options and positional arguments.
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "store/values/DateText.h"

namespace cli {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    std::vector<std::pair<std::string, std::string>> repeated;  // options that may be given again

    // Every value of a repeatable option, in order.
    std::vector<std::string> all(const std::string& name) const
    {
        std::vector<std::string> values;
        for (const auto& [option, value] : repeated)
            if (option == name)
                values.push_back(value);
        return values;
    }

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

// valueOptions take the next argument; flagOptions stand alone; repeatedOptions take the
// next argument each time they are given; anything else starting with "--" is a usage error.
inline Args parseArgs(const std::vector<std::string>& argv, const std::set<std::string>& valueOptions,
                      const std::set<std::string>& flagOptions, const std::set<std::string>& repeatedOptions = {})
{
    Args a;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& s = argv[i];
        if (s.rfind("--", 0) == 0 && s.size() > 2) {
            if (valueOptions.count(s)) {
                if (i + 1 >= argv.size())
                    throw UsageError(s + " needs a value");
                a.options[s] = argv[++i];
            } else if (repeatedOptions.count(s)) {
                if (i + 1 >= argv.size())
                    throw UsageError(s + " needs a value");
                a.repeated.emplace_back(s, argv[++i]);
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

// Throws a UsageError unless `least` to `most` positional arguments were given.
inline void expectArguments(const Args& a, std::size_t least, std::size_t most)
{
    if (a.positional.size() < least || a.positional.size() > most)
        throw UsageError("expected " + std::to_string(least) + (most > least ? " or " + std::to_string(most) : "") +
                         " argument(s)");
}

// The first positional argument (the ledger file) when exactly `count` were given.
inline std::string onlyFile(const Args& a, std::size_t count = 1)
{
    expectArguments(a, count, count);
    return a.positional.front();
}

// The date option `name`, if given; a date with a time of day is a usage error.
inline std::optional<store::DateTime> dateOption(const Args& a, const std::string& name)
{
    if (!a.hasOption(name))
        return std::nullopt;
    auto date = store::readDateTimeText(a.option(name));
    if (!date || date->hasTime())
        throw UsageError(name + " takes a date written yyyy-m-d");
    return date;
}

// As dateOption, for an option that must be given.
inline store::DateTime requiredDateOption(const Args& a, const std::string& name)
{
    auto date = dateOption(a, name);
    if (!date)
        throw UsageError("missing " + name);
    return *date;
}

}  // namespace cli
