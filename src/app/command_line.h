// What the program makes of its command line and environment before Qt sees them.
#pragma once

#include <string>

// What the command line asks for. Qt's own options and any other argument are left alone:
// Qt takes its own, and the game ignores the rest.
enum class CommandLineRequest { Play, Help, Version };
CommandLineRequest ReadCommandLine(int argc, const char* const* argv);

// The picture file the command line names, as a desktop's "open with" gives it: the first
// argument that is not an option, or every argument after "--". Called once Qt has taken its
// own options out of the arguments. "" when there is none; any further files are ignored.
std::string PictureArgument(int argc, const char* const* argv);

// What --help and --version print.
std::string HelpText();
std::string VersionText();

// The variables the choice of windowing platform looks at; null stands for an unset one.
struct PlatformEnvironment {
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* display = nullptr;         // DISPLAY
    const char* qpaPlatform = nullptr;     // QT_QPA_PLATFORM
};
PlatformEnvironment ReadPlatformEnvironment();

// The Qt platform the game asks for, or "" to leave the choice to Qt. The game places its own
// borderless window, which an X server allows and a Wayland compositor does not: with an X
// display beside the Wayland one it runs on X; under Wayland alone it runs natively and the
// compositor places the window. A platform the user chose, by QT_QPA_PLATFORM or by Qt's
// -platform option, is always kept.
std::string ChoosePlatform(const PlatformEnvironment& environment, int argc, const char* const* argv);
