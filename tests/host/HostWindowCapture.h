#pragma once

// Reads what a window shows on the screen (the X display, or Windows' screen), and hands it mouse presses, as
// the window system would. Used for the editor of a hosted bundle, whose contents another copy of JUCE draws
// into a child window.

#include <cstdint>
#include <functional>
#include <vector>

namespace brolt2::test
{

/** The window's pixels as 0xAARRGGBB, row by row, with its child windows; false without a display. */
bool captureWindow (std::uintptr_t window, int width, int height, std::vector<std::uint32_t>& pixels);

/** Presses and releases a mouse button (1 left, 3 right) at a point of the window, in the deepest child window
    there. The pointer is moved to that point first, since menus open at the pointer, and stays there while
    `whileThere` runs (it lets the window take the click); then it is put back. */
bool clickInWindow (std::uintptr_t window, int x, int y, unsigned int button, const std::function<void()>& whileThere);

} // namespace brolt2::test
