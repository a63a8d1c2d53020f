/*
 * Scans the arguments and reads the environment with the C library alone, so no Qt object has to
 * exist yet. The routines share no state: each scan starts afresh at index 1, past the program
 * name. The platform choice works only on the values handed to it, so the environment is read
 * first and passed in.
 */
#include "app/command_line.h"

#include "jogak_version.h"
#include "main/texts.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsSet(const char* value) { return value && *value; }

bool Is(const char* argument, const char* option) { return argument && std::strcmp(argument, option) == 0; }

}  // namespace

CommandLineRequest ReadCommandLine(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        // What follows "--" are file names, whatever they look like.
        if (Is(argv[i], "--")) break;
        if (Is(argv[i], "--help") || Is(argv[i], "-h")) return CommandLineRequest::Help;
        if (Is(argv[i], "--version")) return CommandLineRequest::Version;
    }
    return CommandLineRequest::Play;
}

std::string PictureArgument(int argc, const char* const* argv)
{
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        // Empty arguments are dropped first, so the test of the first character below always has
        // one to look at.
        if (!argv[i] || !*argv[i]) continue;
        if (options && Is(argv[i], "--")) {
            options = false;
            continue;
        }
        // A lone "-" counts as an option here; after "--" even "-a.bmp" is returned as a file.
        if (!options || argv[i][0] != '-') return argv[i];
    }
    return {};
}

std::string HelpText() { return texts::Usage; }

std::string VersionText() { return "jogak " JOGAK_VERSION "\n"; }

PlatformEnvironment ReadPlatformEnvironment()
{
    PlatformEnvironment environment;
    environment.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    environment.display = std::getenv("DISPLAY");
    environment.qpaPlatform = std::getenv("QT_QPA_PLATFORM");
    return environment;
}

std::string ChoosePlatform(const PlatformEnvironment& environment, int argc, const char* const* argv)
{
    if (IsSet(environment.qpaPlatform)) return {};
    // Qt reads "-platform NAME", with one dash or two, and skips a -platform with no name.
    for (int i = 1; i + 1 < argc; ++i) {
        if (Is(argv[i], "-platform") || Is(argv[i], "--platform")) return {};
    }
    // With no Wayland display the choice stays with Qt, even where DISPLAY is set.
    if (!IsSet(environment.waylandDisplay)) return {};
    return IsSet(environment.display) ? "xcb" : "wayland";
}
