/*
 * Decides from argv, before any window exists, whether the program starts, prints help or its
 * version, or stops with an error. read() looks only at arguments that begin with "--". It checks
 * each one against its own two options, then strips one dash and compares the rest with the lists
 * of Qt's options, so both --platform NAME and -platform NAME reach Qt. A Qt option that takes a
 * value also skips the argument after it. The result is an Answer value, and reading argv changes
 * nothing.
 */
#include "app/CommandOptions.h"

#include <algorithm>
#include <array>

namespace CommandOptions {

namespace {

using namespace std::string_view_literals;

// Every option Qt 6 takes from the command line of a widgets program on Linux (QCoreApplication,
// QGuiApplication, QApplication and the xcb platform), each also with two dashes; Qt removes them
// from argv itself. Those of the first list take the next argument as their value, even one that
// begins with "-"; -style, -stylesheet and -qmljsdebugger also come as -name=value.
constexpr std::array QtOptionsWithValue{"-qmljsdebugger"sv,   "-platformpluginpath"sv,
                                        "-platform"sv,        "-platformtheme"sv,
                                        "-qwindowgeometry"sv, "-geometry"sv,
                                        "-qwindowtitle"sv,    "-title"sv,
                                        "-qwindowicon"sv,     "-icon"sv,
                                        "-plugin"sv,          "-session"sv,
                                        "-style"sv,           "-stylesheet"sv,
                                        "-display"sv,         "-name"sv,
                                        "-visual"sv};
// Qt options that stand alone and take no value.
constexpr std::array QtFlags{"-reverse"sv, "-testability"sv, "-widgetcount"sv, "-qdevel"sv,
                             "-qdebug"sv,  "-nograb"sv,      "-dograb"sv};
// Prefixes for the -name=value forms; the bare -style, -stylesheet and -qmljsdebugger are matched
// by the value list instead.
constexpr std::array QtOptionsWithEquals{"-style="sv, "-stylesheet="sv, "-qmljsdebugger="sv};

// Exact match against any of the name arrays.
bool isOneOf(std::string_view arg, const auto& names) {
    return std::ranges::find(names, arg) != names.end();
}

// Prefix match, so "-style=fusion" passes whatever follows the equals sign.
bool isQtOptionWithEquals(std::string_view arg) {
    return std::ranges::any_of(QtOptionsWithEquals,
                               [arg](std::string_view prefix) { return arg.starts_with(prefix); });
}

std::string helpText() {
    return "Usage: tarnwick [--help | --version]\n"
           "Practice exams for the Windows Halvard 4.0 certification.\n"
           "\n"
           "  --help      show this help and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "Started without options, Tarnwick opens its window. The candidate's tables,\n"
           "notes and own items are kept in $XDG_DATA_HOME/Tarnwick, by default\n"
           "~/.local/share/Tarnwick; a copy whose own folder holds the question bank and\n"
           "may be written keeps them there instead (portable). Qt's own options, such as\n"
           "-platform NAME or -style NAME, are passed to Qt. See tarnwick(1).\n";
}

} // namespace

// Worked trace: for the arguments "--platform", "--help", the first becomes "-platform", which is
// in the value list, so i skips "--help" and the default Answer comes back with start true. For
// "--help", "--bogus", help is returned before "--bogus" is ever seen.
Answer read(int argc, const char* const argv[], std::string_view version) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Single-dash options and plain words are left to Qt and the program, whatever they are.
        if (!arg.starts_with("--"))
            continue;
        if (arg == "--")
            break;
        if (arg == "--help")
            return {.start = false, .exitCode = 0, .out = helpText(), .error = {}};
        if (arg == "--version")
            return {.start = false,
                    .exitCode = 0,
                    .out = "tarnwick " + std::string(version) + '\n',
                    .error = {}};
        // Dropping one dash turns "--style=fusion" into "-style=fusion", the form the Qt lists
        // hold.
        const std::string_view qtArg = arg.substr(1);
        if (isOneOf(qtArg, QtOptionsWithValue)) {
            // The value is consumed even if it begins with "-". When the option is the last
            // argument, i moves past argc and the loop simply ends.
            ++i;
            continue;
        }
        if (isOneOf(qtArg, QtFlags) || isQtOptionWithEquals(qtArg))
            continue;
        // Exit code 2 for an unknown option, with nothing on standard output.
        return {.start = false,
                .exitCode = 2,
                .out = {},
                .error =
                    "tarnwick: unknown option '" + std::string(arg) + "'; see 'tarnwick --help'\n"};
    }
    // No argument decided, so the program starts: start true, code 0, both texts empty.
    return {};
}

} // namespace CommandOptions
