/*
 * Gives tests the window system's view of a window: what it shows on screen, mouse presses
 * delivered to its deepest child, and a forced repaint by covering it. Windows builds use GDI and
 * posted messages. Other builds reach libX11 through dlopen and dlsym, into one process-wide table
 * of function pointers built on first use. Each X11 function opens its own Connection, whose error
 * handler only records errors in a shared flag and which restores the previous handler after a
 * final sync when it closes. All three functions return false for a zero window handle, and on X11
 * also when no display can be opened.
 */
#include "HostWindowCapture.h"

#if defined (_WIN32)
 #include <windows.h>
#else
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <dlfcn.h>
#endif

namespace brolt2::test
{

#if defined (_WIN32)

namespace
{
// Reinterprets the integer handle as an HWND, so a zero handle becomes a null HWND.
HWND asWindow (std::uintptr_t window) { return reinterpret_cast<HWND> (window); }
}

bool captureWindow (std::uintptr_t window, int width, int height, std::vector<std::uint32_t>& pixels)
{
    const auto hwnd = asWindow (window);
    // Null or destroyed handles and empty sizes are turned away before any GDI object exists, so
    // this early return needs no cleanup.
    if (window == 0 || ! IsWindow (hwnd) || width <= 0 || height <= 0)
        return false;

    // Read from the screen, where the plug-in's child window is drawn too; on top, the window shows all of itself.
    SetWindowPos (hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The client area's top-left corner in screen coordinates, because the pixels are copied from
    // the screen DC and not from the window's own DC.
    POINT origin { 0, 0 };
    ClientToScreen (hwnd, &origin);

    auto* screen = GetDC (nullptr);
    // A memory DC compatible with the screen, which holds the DIB section while BitBlt writes into
    // it.
    auto* memory = CreateCompatibleDC (screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    // With 32 bits per pixel and BI_RGB, each pixel reads as one little-endian uint32 laid out as
    // 0x00RRGGBB, and the top byte is unused.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // `bits` points into memory owned by `bitmap` and stays valid until DeleteObject at the end.
    auto* bitmap = CreateDIBSection (memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto ok = bitmap != nullptr && bits != nullptr;

    if (ok)
    {
        // The bitmap must be selected to receive the BitBlt. The previous object is put back
        // before deletion, since a bitmap still selected into a DC cannot be deleted.
        auto* previous = SelectObject (memory, bitmap);
        // CAPTUREBLT also copies layered windows that lie over the area, so the capture matches
        // what is really on screen.
        ok = BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT) != 0;
        // Finishes any batched GDI work before the CPU reads the DIB memory directly.
        GdiFlush();
        SelectObject (memory, previous);

        if (ok)
        {
            const auto* source = static_cast<const std::uint32_t*> (bits);
            // The sizes are multiplied as size_t before the buffer is sized. Each pixel keeps its
            // low 24 bits and gets an opaque alpha, so 0x00102030 becomes 0xff102030.
            pixels.assign ((size_t) width * (size_t) height, 0);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = 0xff000000u | (source[i] & 0xffffffu);
        }
    }

    // Cleanup runs in reverse order of creation on both the success and the failure path.
    if (bitmap != nullptr)
        DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return ok;
}

bool clickInWindow (std::uintptr_t window, int x, int y, unsigned int button, const std::function<void()>& whileThere)
{
    const auto hwnd = asWindow (window);
    if (window == 0 || ! IsWindow (hwnd))
        return false;

    // The point is converted to screen coordinates for the real pointer, and the old position is
    // kept so it can be restored afterwards.
    POINT screen { x, y };
    ClientToScreen (hwnd, &screen);
    POINT old {};
    GetCursorPos (&old);
    // The real pointer is moved as well as the messages posted, so code that asks for the cursor
    // position sees the click point.
    SetCursorPos (screen.x, screen.y);

    // The deepest window under the point: the plug-in's own window inside the host's.
    auto target = hwnd;
    POINT local { x, y };
    for (;;)
    {
        // ChildWindowFromPointEx takes a point in the target's client coordinates, which is why
        // `local` is remapped at every step. The loop stops when no child, or the target itself,
        // lies under the point.
        auto child = ChildWindowFromPointEx (target, local, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (child == nullptr || child == target)
            break;

        // Converts the point into the child's client coordinates before descending into it.
        MapWindowPoints (target, child, &local, 1);
        target = child;
    }

    // MAKELPARAM packs x into the low word and y into the high word, both relative to the deepest
    // target's client area.
    const auto position = MAKELPARAM (local.x, local.y);
    // Button 3 maps to the right button; any other value maps to the left button.
    const UINT down = button == 3 ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    const UINT up = button == 3 ? WM_RBUTTONUP : WM_LBUTTONUP;
    // The messages are posted rather than sent, so the window's thread handles them later;
    // `whileThere` runs while the pointer is still in place and gives it that chance. The && chain
    // stops at the first post that fails. Only the down message carries the button flag in wParam.
    const auto posted = PostMessageW (target, WM_MOUSEMOVE, 0, position)
                     && PostMessageW (target, down, (WPARAM) (button == 3 ? MK_RBUTTON : MK_LBUTTON), position)
                     && PostMessageW (target, up, 0, position);

    if (whileThere)
        whileThere();
    // The pointer is restored whether or not the posts succeeded.
    SetCursorPos (old.x, old.y);
    return posted;
}

bool coverAndUncover (std::uintptr_t window, int width, int height, std::uint32_t colour)
{
    const auto hwnd = asWindow (window);
    // The same guard as in the capture, so no class, brush or window is created for a bad handle
    // or an empty size.
    if (window == 0 || ! IsWindow (hwnd) || width <= 0 || height <= 0)
        return false;

    POINT origin { 0, 0 };
    ClientToScreen (hwnd, &origin);

    // A top-most pop-up filled with the colour by the window class's brush as it shows.
    const auto red = (colour >> 16) & 0xffu, green = (colour >> 8) & 0xffu, blue = colour & 0xffu;
    // Both the brush and the later comparison build their COLORREF with the RGB macro, so their
    // byte order matches.
    auto* brush = CreateSolidBrush (RGB (red, green, blue));
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.hbrBackground = brush;
    windowClass.lpszClassName = L"Brolt2TestCover";
    // The class is registered on every call and unregistered at the end, so the next call can
    // register it again under the same name.
    RegisterClassW (&windowClass);

    // A topmost tool window that does not take activation, so focus stays with the window under
    // test. It is placed at the window's screen origin and has its size.
    auto* cover = CreateWindowExW (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, windowClass.lpszClassName,
                                   L"", WS_POPUP, origin.x, origin.y, width, height, nullptr, nullptr,
                                   windowClass.hInstance, nullptr);
    auto covered = false;

    if (cover != nullptr)
    {
        // UpdateWindow forces an immediate paint, in which DefWindowProcW erases the background
        // with the class brush.
        ShowWindow (cover, SW_SHOWNOACTIVATE);
        UpdateWindow (cover);
        GdiFlush();

        auto* screen = GetDC (nullptr);
        // Only the centre pixel is checked. For example, a 100 by 60 area is sampled at origin
        // plus (50, 30).
        const auto pixel = GetPixel (screen, origin.x + width / 2, origin.y + height / 2);
        ReleaseDC (nullptr, screen);
        covered = pixel == RGB (red, green, blue);
        // Destroying the cover exposes the area again, which makes the covered window and its
        // children repaint it.
        DestroyWindow (cover);
    }

    UnregisterClassW (windowClass.lpszClassName, windowClass.hInstance);
    DeleteObject (brush);
    return covered;
}

#else

namespace
{
/** libX11 as loaded by JUCE; the functions are looked up rather than linked, like JUCE does. */
struct X11
{
    // RTLD_GLOBAL makes the library's symbols visible to later loads. If dlopen fails, every
    // pointer stays null and ok() returns false.
    X11()
    {
        library = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr)
            return;

        load (openDisplay, "XOpenDisplay");
        load (closeDisplay, "XCloseDisplay");
        load (getImage, "XGetImage");
        load (sync, "XSync");
        load (translate, "XTranslateCoordinates");
        load (sendEvent, "XSendEvent");
        load (queryPointer, "XQueryPointer");
        load (warpPointer, "XWarpPointer");
        load (defaultRoot, "XDefaultRootWindow");
        load (raise, "XRaiseWindow");
        load (setErrorHandler, "XSetErrorHandler");
        load (createWindow, "XCreateWindow");
        load (mapRaised, "XMapRaised");
        load (destroyWindow, "XDestroyWindow");
    }

    // Casts the result of dlsym to each member's exact type. A symbol that is missing leaves its
    // pointer null.
    template <typename Fn>
    void load (Fn& fn, const char* name) { fn = reinterpret_cast<Fn> (::dlsym (library, name)); }

    // Every function used below must have been found; one null pointer makes the whole table
    // unusable.
    bool ok() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && getImage != nullptr && sync != nullptr
            && translate != nullptr && sendEvent != nullptr && queryPointer != nullptr && warpPointer != nullptr
            && defaultRoot != nullptr && raise != nullptr && setErrorHandler != nullptr && createWindow != nullptr
            && mapRaised != nullptr && destroyWindow != nullptr;
    }

    void* library = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    XImage* (*getImage) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
    int (*sync) (Display*, Bool) = nullptr;
    Bool (*translate) (Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    Status (*sendEvent) (Display*, Window, Bool, long, XEvent*) = nullptr;
    Bool (*queryPointer) (Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*) = nullptr;
    int (*warpPointer) (Display*, Window, Window, int, int, unsigned int, unsigned int, int, int) = nullptr;
    Window (*defaultRoot) (Display*) = nullptr;
    int (*raise) (Display*, Window) = nullptr;
    XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;
    Window (*createWindow) (Display*, Window, int, int, unsigned int, unsigned int, unsigned int, int, unsigned int,
                            Visual*, unsigned long, XSetWindowAttributes*) = nullptr;
    int (*mapRaised) (Display*, Window) = nullptr;
    int (*destroyWindow) (Display*, Window) = nullptr;
};

// A function-local static, so the library is opened and its symbols looked up once, on the first
// call, and then shared by all functions here.
X11& x11()
{
    static X11 instance;
    return instance;
}

// Set by the error handler that each Connection installs, and cleared when a Connection is
// created. coverAndUncover reads it to report X errors.
bool errorSeen = false;

/** A connection of its own, closed on scope exit. X errors on it (a window that went away meanwhile) are
    noted instead of ending the process, as Xlib's default handler would. */
struct Connection
{
    // Without usable functions, `display` stays null. Callers test it and return false, and the
    // destructor then does nothing.
    Connection()
    {
        if (! x11().ok())
            return;

        display = x11().openDisplay (nullptr);
        errorSeen = false;
        // The captureless lambda converts to the plain function pointer that XErrorHandler needs.
        // The Xlib handler is process-wide and not per connection, so the previous handler is kept
        // and restored later.
        previousHandler = x11().setErrorHandler ([] (Display*, XErrorEvent*) { errorSeen = true; return 0; });
    }

    ~Connection()
    {
        if (display == nullptr)
            return;

        // The sync comes before the handler is restored, so errors for requests still queued are
        // reported while the recording handler is installed.
        x11().sync (display, False);
        x11().setErrorHandler (previousHandler);
        x11().closeDisplay (display);
    }

    Display* display = nullptr;
    XErrorHandler previousHandler = nullptr;
};

/** The window's top left corner on the root window. */
bool rootPosition (Display* d, unsigned long window, int& rootX, int& rootY)
{
    // Translating (0, 0) gives the window's origin on the root window; the child window that is
    // returned is not used. False comes back when the translation fails.
    Window child = 0;
    return x11().translate (d, window, x11().defaultRoot (d), 0, 0, &rootX, &rootY, &child);
}

/** One pixel of the screen as 0xRRGGBB, or 0xffffffff when it cannot be read. */
std::uint32_t screenPixel (Display* d, int rootX, int rootY)
{
    // Reads a single pixel from the root drawable. If no image can be read, the sentinel has a
    // nonzero top byte, so it never equals a colour masked to 24 bits.
    auto* image = x11().getImage (d, x11().defaultRoot (d), rootX, rootY, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0xffffffffu;

    // XGetPixel and XDestroyImage are Xlib macros that call through the image's own function
    // pointers, so they need no entry in the table. Only the low 24 bits are kept.
    const auto pixel = (std::uint32_t) (XGetPixel (image, 0, 0) & 0xffffffu);
    XDestroyImage (image);
    return pixel;
}
} // namespace

bool captureWindow (std::uintptr_t window, int width, int height, std::vector<std::uint32_t>& pixels)
{
    // The Connection lives until the function returns, so the display is synced and closed on
    // every return path.
    Connection c;
    if (c.display == nullptr || window == 0 || width <= 0 || height <= 0)
        return false;

    // Windows of other test processes may overlap it; on top, it shows all of itself. It is read from the
    // screen, where its children (the plug-in's window) are drawn too.
    x11().raise (c.display, window);
    // Makes the server handle the raise before the position and image requests that follow.
    x11().sync (c.display, False);

    const auto root = x11().defaultRoot (c.display);
    int rootX = 0, rootY = 0;
    if (! rootPosition (c.display, window, rootX, rootY))
        return false;

    // The root window is read, not the window itself, so child windows and anything stacked above
    // appear as they are on screen.
    auto* image = x11().getImage (c.display, root, rootX, rootY, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;

    // Stored row by row with opaque alpha. For example, with width 4, the pixel at x 2, y 1 goes
    // to index 6.
    pixels.assign ((size_t) width * (size_t) height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[(size_t) y * (size_t) width + (size_t) x] = 0xff000000u | (std::uint32_t) (XGetPixel (image, x, y) & 0xffffffu);

    XDestroyImage (image);
    return true;
}

bool clickInWindow (std::uintptr_t window, int x, int y, unsigned int button, const std::function<void()>& whileThere)
{
    Connection c;
    if (c.display == nullptr || window == 0)
        return false;

    auto* d = c.display;
    const auto root = x11().defaultRoot (d);

    // The deepest window under the point: the plug-in's own window inside the host's.
    Window target = window, child = 0;
    int tx = x, ty = y;
    // Each translation into `target` reports in `child` the child of `target` that contains the
    // point, or 0 if there is none, so the loop descends to the deepest window. The coordinates
    // are always given relative to `window`.
    while (x11().translate (d, window, target, x, y, &tx, &ty, &child) && child != 0)
        target = child;
    // Translates once more so that tx and ty belong to the final target, even when the loop ended
    // on a failed translation.
    x11().translate (d, window, target, x, y, &tx, &ty, &child);

    int rootX = 0, rootY = 0;
    // Root coordinates, needed both for the event's x_root and y_root and for moving the pointer.
    x11().translate (d, window, root, x, y, &rootX, &rootY, &child);

    Window rootReturn = 0, childReturn = 0;
    int oldX = 0, oldY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    // Keeps the current pointer position so it can be restored at the end.
    x11().queryPointer (d, root, &rootReturn, &childReturn, &oldX, &oldY, &winX, &winY, &mask);
    // With a source window of 0, XWarpPointer moves the pointer to absolute root coordinates.
    x11().warpPointer (d, 0, root, 0, 0, 0, 0, rootX, rootY);

    const unsigned int buttonMask = button == 3 ? Button3Mask : Button1Mask;
    for (const auto type : { ButtonPress, ButtonRelease })
    {
        XEvent event {};
        auto& b = event.xbutton;
        b.type = type;
        b.display = d;
        b.window = target;
        b.root = root;
        b.subwindow = 0;
        b.time = CurrentTime;
        b.x = tx;
        b.y = ty;
        b.x_root = rootX;
        b.y_root = rootY;
        // The state field holds the buttons held before the event: none for the press, and the
        // button's mask for the release.
        b.state = type == ButtonPress ? 0 : buttonMask;
        b.button = button;
        b.same_screen = True;
        // With propagate set to True, the event goes to clients that selected press or release
        // events on the target, and otherwise moves up to its ancestors.
        x11().sendEvent (d, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }

    // Flushes the events to the server before `whileThere` runs, so the window can receive them in
    // that time.
    x11().sync (d, False);
    if (whileThere)
        whileThere();
    x11().warpPointer (d, 0, root, 0, 0, 0, 0, oldX, oldY);
    x11().sync (d, False);
    // Returns true whenever a display was opened and the handle was nonzero; the result of
    // XSendEvent is not checked.
    return true;
}

bool coverAndUncover (std::uintptr_t window, int width, int height, std::uint32_t colour)
{
    Connection c;
    if (c.display == nullptr || window == 0 || width <= 0 || height <= 0)
        return false;

    auto* d = c.display;
    int rootX = 0, rootY = 0;
    if (! rootPosition (d, window, rootX, rootY))
        return false;

    // Left alone by any window manager, and filled with its colour by the server as it maps.
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    // The colour's low 24 bits become the pixel value, the same form that screenPixel returns, so
    // the two can be compared directly.
    attributes.background_pixel = colour & 0xffffffu;
    // Border 0, with depth and visual copied from the parent. The attribute mask names only
    // override-redirect and the background pixel.
    const auto cover = x11().createWindow (d, x11().defaultRoot (d), rootX, rootY, (unsigned int) width, (unsigned int) height,
                                           0, CopyFromParent, InputOutput, nullptr, CWOverrideRedirect | CWBackPixel, &attributes);
    if (cover == 0)
        return false;

    // The sync makes sure the server has mapped the window and filled its background before the
    // centre pixel is read.
    x11().mapRaised (d, cover);
    x11().sync (d, False);
    const auto covered = screenPixel (d, rootX + width / 2, rootY + height / 2) == (colour & 0xffffffu);

    // Destroying the cover exposes the area, and the sync sends that request before the result is
    // worked out.
    x11().destroyWindow (d, cover);
    x11().sync (d, False);
    // Any X error recorded on this connection, such as a window that went away meanwhile, turns
    // the result into false.
    return covered && ! errorSeen;
}
#endif

} // namespace brolt2::test
