#pragma once

struct SDL_Renderer;

namespace eng::renderdevice {

// The SDL renderer textures are created on. Installed by the render target of
// a backend; without one, textures keep their size and draw nothing.
void install(SDL_Renderer* renderer);
// A renderer is installed: pictures loaded now can be drawn.
bool installed();
// Destroys every native texture made on this renderer (call before
// SDL_DestroyRenderer). The textures rebuild themselves on a later install.
void uninstall(SDL_Renderer* renderer);
// After a device or target reset: every native texture is rebuilt from its
// source on next use.
void deviceReset();

}  // namespace eng::renderdevice
