#pragma once
// What ambient life asks of the view: the map point at the centre of the
// output and whether an element is on screen. Without a renderer there is
// no centre and nothing is on screen.
namespace AmbientView {

// False when the centre of the output shows no map point.
bool Centre(int& x, int& y);
bool IsOnScreen(int x, int y);

} // namespace AmbientView
