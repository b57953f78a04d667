// The names the program gives itself: the application name, under which the
// settings and the cache live. No display name is set, because the window
// system would append it to every caption ("Select a game — Tovel Janggi"),
// in the language of the start and after the main window's own "Tovel
// Janggi"; the captions are complete as the windows set them.
#pragma once

namespace Tovel {

void SetApplicationNames();

}  // namespace Tovel
