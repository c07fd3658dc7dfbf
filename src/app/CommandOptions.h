#pragma once

#include <string>
#include <string_view>

// The options the program answers on the terminal, before it needs a display or makes a
// window: --help and --version print and end it, any other option beginning with "--" that is
// not one of Qt's ends it with an error. Qt's own options (-platform NAME, --style=NAME ...),
// options with one dash and other words are left for Qt and the program, as they always were.
namespace CommandOptions {

struct Answer {
    // Go on to the windows; otherwise end at once with exitCode.
    bool start = true;
    int exitCode = 0;
    // For standard output and standard error, each empty or whole lines.
    std::string out;
    std::string error;
};

// Reads the options in order, like getopt: the first of --help, --version or an unknown
// option decides; "--" ends them.
Answer read(int argc, const char* const argv[], std::string_view version);

} // namespace CommandOptions
