// A start with no display to show the game on. Qt would abort with its own report (and a core
// dump where those are kept); the game says in one line what is missing and ends with status 1.
#pragma once

#include <string>

// Watches what Qt reports while the application object is made: from the first call until
// the second, Qt's messages are held back. When Qt cannot start its windowing platform, the
// program prints NoDisplayMessage's line to the standard error and exits with status 1. Once
// the application object stands, the messages held back are passed on as they would have been.
void WatchPlatformStart();
void EndPlatformStartWatch();

// The line for a platform plugin that could not start (its name as Qt gives it), where the
// display variables hold these values (null: unset).
std::string NoDisplayMessage(const std::string& plugin, const char* display, const char* waylandDisplay);
