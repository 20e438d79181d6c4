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

/** Lays a window of one colour (0xRRGGBB) over the window's area and takes it away again, so that the window
    system asks the window and its children to draw that area afresh (no compositor keeps their pixels). True
    when the cover was seen on screen and went again. */
bool coverAndUncover (std::uintptr_t window, int width, int height, std::uint32_t colour);

} // namespace brolt2::test
