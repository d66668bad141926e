#pragma once
// The application around the game: its identifier, quitting, and the screen's
// orientation and sleep. Main thread.
#include <string>

namespace tc::app {

// The application identifier, as the app stores know it (a setting).
const std::string& applicationId();
void setApplicationId(std::string id);

// Asks the main loop to end after this frame (the quit of a mobile app).
void quit();
bool quitRequested();
void clearQuit();  // tests, and a loop that starts again

enum class Orientation { Any, LandscapeLeft, LandscapeRight, Portrait };
// The orientations the screen may turn to. A desktop window stays resizable
// (a phone's rotation is a resize there); on a phone the system follows it.
void setOrientation(Orientation orientation);
Orientation orientation();

// Freed large blocks (decoded images, font atlases) go back to the system at once.
// glibc otherwise raises its threshold for that after the first such free and keeps
// later ones in the heap: megabytes of peak memory. Call first thing in main.
void returnLargeBlocksWhenFreed();

// Keeps the screen (and the desktop's screen saver) from going dark.
void setNeverSleep();
bool neverSleeps();

}  // namespace tc::app
