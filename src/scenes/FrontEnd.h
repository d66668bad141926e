#pragma once
// The front end's scenes: "Splash" (the first scene) and "MainMenu".
namespace scenes {
void registerFrontEnd();
}
