/*
 * Declares the one list of SDL functions the backend calls and builds the rest from it.
 * `TARNU_SDL_FUNCTIONS` expands into the `Functions` table of typed pointers, and in the loader
 * into a lookup of each name in the opened library. `load` opens `libraryName` the first time any
 * thread asks, inside a function-local static, so the outcome (a filled table, or the error text)
 * is fixed for the process and a failure is not tried again. Every other source has each SDL name
 * redefined as a member of `functions()`, so an ordinary-looking SDL call reads the table, which
 * is filled only after `load` returned true.
 */
#pragma once
// SDL, opened when the program asks for it rather than by the loader before `main`. SDL brings
// some forty shared libraries with it (audio, Wayland, input devices). While the loader opens
// them no thread of the process can start another (each new thread waits for the loader's lock;
// Pango starts two for every new font): the application opens SDL first thing in `main`, while
// it has a single thread. A program started without SDL installed runs as without a display;
// `loadError` says why SDL could not be opened.
//
// A source that calls SDL includes this header in place of <SDL.h>: each SDL function it uses is
// then a call through the table of the opened library. Call `backend::sdl::load` (it is cheap
// once done) before any other SDL function; `startVideo` does.
#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>
#include <string>

// Every SDL function the backend calls.
#define TARNU_SDL_FUNCTIONS(X)                                                                               \
    X(SDL_AddEventWatch)                                                                                     \
    X(SDL_CreateRenderer)                                                                                    \
    X(SDL_CreateSystemCursor)                                                                                \
    X(SDL_CreateTexture)                                                                                     \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DestroyRenderer)                                                                                   \
    X(SDL_DestroyTexture)                                                                                    \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_EventState)                                                                                        \
    X(SDL_GetClipboardText)                                                                                  \
    X(SDL_GetCurrentVideoDriver)                                                                             \
    X(SDL_GetCursor)                                                                                         \
    X(SDL_GetDisplayBounds)                                                                                  \
    X(SDL_GetDisplayName)                                                                                    \
    X(SDL_GetDisplayUsableBounds)                                                                            \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetGlobalMouseState)                                                                               \
    X(SDL_GetKeyboardFocus)                                                                                  \
    X(SDL_GetKeyboardState)                                                                                  \
    X(SDL_GetModState)                                                                                       \
    X(SDL_GetNumVideoDisplays)                                                                               \
    X(SDL_GetRendererInfo)                                                                                   \
    X(SDL_GetRendererOutputSize)                                                                             \
    X(SDL_GetTicks)                                                                                          \
    X(SDL_GetWindowData)                                                                                     \
    X(SDL_GetWindowFlags)                                                                                    \
    X(SDL_GetWindowFromID)                                                                                   \
    X(SDL_GetWindowID)                                                                                       \
    X(SDL_GetWindowPosition)                                                                                 \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_GetWindowSurface)                                                                                  \
    X(SDL_GetWindowWMInfo)                                                                                   \
    X(SDL_HideWindow)                                                                                        \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_LockSurface)                                                                                       \
    X(SDL_MinimizeWindow)                                                                                    \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_PushEvent)                                                                                         \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_RaiseWindow)                                                                                       \
    X(SDL_RegisterEvents)                                                                                    \
    X(SDL_RenderClear)                                                                                       \
    X(SDL_RenderCopy)                                                                                        \
    X(SDL_RenderPresent)                                                                                     \
    X(SDL_RenderReadPixels)                                                                                  \
    X(SDL_ResetHint)                                                                                         \
    X(SDL_RestoreWindow)                                                                                     \
    X(SDL_SetClipboardText)                                                                                  \
    X(SDL_SetCursor)                                                                                         \
    X(SDL_SetError)                                                                                          \
    X(SDL_SetHint)                                                                                           \
    X(SDL_SetRenderDrawColor)                                                                                \
    X(SDL_SetTextInputRect)                                                                                  \
    X(SDL_SetTextureBlendMode)                                                                               \
    X(SDL_SetWindowAlwaysOnTop)                                                                              \
    X(SDL_SetWindowBordered)                                                                                 \
    X(SDL_SetWindowData)                                                                                     \
    X(SDL_SetWindowHitTest)                                                                                  \
    X(SDL_SetWindowMaximumSize)                                                                              \
    X(SDL_SetWindowMinimumSize)                                                                              \
    X(SDL_SetWindowOpacity)                                                                                  \
    X(SDL_SetWindowPosition)                                                                                 \
    X(SDL_SetWindowResizable)                                                                                \
    X(SDL_SetWindowSize)                                                                                     \
    X(SDL_SetWindowTitle)                                                                                    \
    X(SDL_ShowWindow)                                                                                        \
    X(SDL_UnlockSurface)                                                                                     \
    X(SDL_UpdateTexture)                                                                                     \
    X(SDL_UpdateWindowSurfaceRects)                                                                          \
    X(SDL_WaitEventTimeout)                                                                                  \
    X(SDL_free)

namespace backend::sdl {

/// The opened library's functions, under SDL's own names.
struct Functions {
// Each member has the exact type of a pointer to SDL's own declaration, so a call through the
// table is checked against SDL's signature as a direct call would be, and the loader's cast of the
// looked-up symbol goes to that type. A member is null until `open` sets it, and `open` returns no
// table with a null member, since it fails at the first name it cannot find.
#define TARNU_SDL_POINTER(name) decltype(&::name) name = nullptr;
    // One member per name of the list, named as the function itself, so
    // `functions().SDL_PollEvent` is the loaded `SDL_PollEvent`. A function added to the list gets
    // a member and a lookup from it, but its redefinition for callers below is a separate line.
    TARNU_SDL_FUNCTIONS(TARNU_SDL_POINTER)
#undef TARNU_SDL_POINTER
};

/// SDL 2's stable name: the one its development package links programs against.
inline constexpr const char* libraryName = "libSDL2-2.0.so.0";

/// Opens the shared library `name` and looks up every function of the table in it; nothing, and
/// the reason in `failure`, when it cannot be opened or lacks one of them.
std::optional<Functions> open(const char* name, std::string& failure);

/// Opens SDL and looks up its functions, the first time; whether that worked. Any thread.
bool load();

/// Why `load` failed (the loader's own words); empty when it did not.
const std::string& loadError();

/// The table `load` filled. Only after `load` returned true: every caller of SDL runs after the
/// video started, which loaded it.
const Functions& functions();

} // namespace backend::sdl

// The loader (and its test) name the table's members as they are.
#ifndef TARNU_SDL_LIBRARY_LOADER
#define TARNU_SDL_THROUGH_TABLE(name) ::backend::sdl::functions().name
// The redefinitions come after `Functions` so that its `decltype(&::name)` still names SDL's
// declarations; placed before it, each would expand to `::::backend...` and the struct would not
// compile. Each name of the list has exactly one line here, as an object-like macro:
// `SDL_PollEvent(&event)` becomes `::backend::sdl::functions().SDL_PollEvent(&event)`, the member
// called with the same arguments. Every other use of the name is replaced too, so `&SDL_PollEvent`
// is the address of the member, not of a function.
#define SDL_CreateRenderer TARNU_SDL_THROUGH_TABLE(SDL_CreateRenderer)
// `showResizePointer` creates each system cursor once through this member and keeps it in a static
// array for the life of the process.
#define SDL_CreateSystemCursor TARNU_SDL_THROUGH_TABLE(SDL_CreateSystemCursor)
#define SDL_CreateTexture TARNU_SDL_THROUGH_TABLE(SDL_CreateTexture)
#define SDL_CreateWindow TARNU_SDL_THROUGH_TABLE(SDL_CreateWindow)
// A callback handed to SDL, as `watchPressure` hands `readPressure`, is a function of this
// program; only the registering call goes through the table.
#define SDL_AddEventWatch TARNU_SDL_THROUGH_TABLE(SDL_AddEventWatch)
#define SDL_DestroyRenderer TARNU_SDL_THROUGH_TABLE(SDL_DestroyRenderer)
#define SDL_DestroyTexture TARNU_SDL_THROUGH_TABLE(SDL_DestroyTexture)
#define SDL_DestroyWindow TARNU_SDL_THROUGH_TABLE(SDL_DestroyWindow)
#define SDL_EventState TARNU_SDL_THROUGH_TABLE(SDL_EventState)
// The text `SDL_GetClipboardText` returns is allocated by the loaded library and goes back through
// `SDL_free` below, the same table's function.
#define SDL_GetClipboardText TARNU_SDL_THROUGH_TABLE(SDL_GetClipboardText)
#define SDL_GetCurrentVideoDriver TARNU_SDL_THROUGH_TABLE(SDL_GetCurrentVideoDriver)
#define SDL_GetCursor TARNU_SDL_THROUGH_TABLE(SDL_GetCursor)
#define SDL_GetDisplayBounds TARNU_SDL_THROUGH_TABLE(SDL_GetDisplayBounds)
// `screens` calls this with each display index and, when it returns null, names the display
// "Display " and the index plus one, so index 0 becomes "Display 1".
#define SDL_GetDisplayName TARNU_SDL_THROUGH_TABLE(SDL_GetDisplayName)
#define SDL_GetDisplayUsableBounds TARNU_SDL_THROUGH_TABLE(SDL_GetDisplayUsableBounds)
// `installSdlBackend` keeps the order this needs: it asks `sdl::load()` first and reads
// `SDL_GetError` only when that is true, else `sdl::loadError()`, since before a successful load
// every member is null.
#define SDL_GetError TARNU_SDL_THROUGH_TABLE(SDL_GetError)
#define SDL_GetGlobalMouseState TARNU_SDL_THROUGH_TABLE(SDL_GetGlobalMouseState)
// `noticeFocusLost` calls this from a task queued on the main queue, after the event that reported
// the loss; the table it reads then holds for the rest of the process, the library staying open.
#define SDL_GetKeyboardFocus TARNU_SDL_THROUGH_TABLE(SDL_GetKeyboardFocus)
#define SDL_GetKeyboardState TARNU_SDL_THROUGH_TABLE(SDL_GetKeyboardState)
#define SDL_GetModState TARNU_SDL_THROUGH_TABLE(SDL_GetModState)
#define SDL_GetNumVideoDisplays TARNU_SDL_THROUGH_TABLE(SDL_GetNumVideoDisplays)
#define SDL_GetRendererInfo TARNU_SDL_THROUGH_TABLE(SDL_GetRendererInfo)
#define SDL_GetRendererOutputSize TARNU_SDL_THROUGH_TABLE(SDL_GetRendererOutputSize)
// Milliseconds since SDL started; `translatePressureMessage` divides by 1000 for the event's
// seconds, so 2500 becomes 2.5.
#define SDL_GetTicks TARNU_SDL_THROUGH_TABLE(SDL_GetTicks)
#define SDL_GetWindowData TARNU_SDL_THROUGH_TABLE(SDL_GetWindowData)
#define SDL_GetWindowFlags TARNU_SDL_THROUGH_TABLE(SDL_GetWindowFlags)
#define SDL_GetWindowFromID TARNU_SDL_THROUGH_TABLE(SDL_GetWindowFromID)
#define SDL_GetWindowID TARNU_SDL_THROUGH_TABLE(SDL_GetWindowID)
#define SDL_GetWindowPosition TARNU_SDL_THROUGH_TABLE(SDL_GetWindowPosition)
#define SDL_GetWindowSize TARNU_SDL_THROUGH_TABLE(SDL_GetWindowSize)
#define SDL_GetWindowSurface TARNU_SDL_THROUGH_TABLE(SDL_GetWindowSurface)
#define SDL_GetWindowWMInfo TARNU_SDL_THROUGH_TABLE(SDL_GetWindowWMInfo)
#define SDL_HideWindow TARNU_SDL_THROUGH_TABLE(SDL_HideWindow)
// `functions()` goes through the same `loaded()` as `load`, so calling an SDL function first would
// open the library too, but a failure would then leave null members and no report; hence `load`
// comes first.
#define SDL_InitSubSystem TARNU_SDL_THROUGH_TABLE(SDL_InitSubSystem)
#define SDL_LockSurface TARNU_SDL_THROUGH_TABLE(SDL_LockSurface)
#define SDL_MinimizeWindow TARNU_SDL_THROUGH_TABLE(SDL_MinimizeWindow)
// `SDL_PollEvent` and `SDL_WaitEventTimeout` go through the table on every call as well; after the
// first load this costs the static's initialization check and one indirect call.
#define SDL_PollEvent TARNU_SDL_THROUGH_TABLE(SDL_PollEvent)
#define SDL_PushEvent TARNU_SDL_THROUGH_TABLE(SDL_PushEvent)
#define SDL_QuitSubSystem TARNU_SDL_THROUGH_TABLE(SDL_QuitSubSystem)
#define SDL_RaiseWindow TARNU_SDL_THROUGH_TABLE(SDL_RaiseWindow)
#define SDL_RegisterEvents TARNU_SDL_THROUGH_TABLE(SDL_RegisterEvents)
#define SDL_RenderClear TARNU_SDL_THROUGH_TABLE(SDL_RenderClear)
#define SDL_RenderCopy TARNU_SDL_THROUGH_TABLE(SDL_RenderCopy)
#define SDL_RenderPresent TARNU_SDL_THROUGH_TABLE(SDL_RenderPresent)
#define SDL_RenderReadPixels TARNU_SDL_THROUGH_TABLE(SDL_RenderReadPixels)
#define SDL_ResetHint TARNU_SDL_THROUGH_TABLE(SDL_ResetHint)
#define SDL_RestoreWindow TARNU_SDL_THROUGH_TABLE(SDL_RestoreWindow)
#define SDL_SetClipboardText TARNU_SDL_THROUGH_TABLE(SDL_SetClipboardText)
#define SDL_SetCursor TARNU_SDL_THROUGH_TABLE(SDL_SetCursor)
// `SDL_SetError` takes a format and variable arguments; the member's type keeps the ellipsis, so
// formatted calls pass through unchanged.
#define SDL_SetError TARNU_SDL_THROUGH_TABLE(SDL_SetError)
#define SDL_SetHint TARNU_SDL_THROUGH_TABLE(SDL_SetHint)
#define SDL_SetRenderDrawColor TARNU_SDL_THROUGH_TABLE(SDL_SetRenderDrawColor)
#define SDL_SetTextInputRect TARNU_SDL_THROUGH_TABLE(SDL_SetTextInputRect)
#define SDL_SetTextureBlendMode TARNU_SDL_THROUGH_TABLE(SDL_SetTextureBlendMode)
#define SDL_SetWindowAlwaysOnTop TARNU_SDL_THROUGH_TABLE(SDL_SetWindowAlwaysOnTop)
#define SDL_SetWindowBordered TARNU_SDL_THROUGH_TABLE(SDL_SetWindowBordered)
#define SDL_SetWindowData TARNU_SDL_THROUGH_TABLE(SDL_SetWindowData)
#define SDL_SetWindowHitTest TARNU_SDL_THROUGH_TABLE(SDL_SetWindowHitTest)
#define SDL_SetWindowMaximumSize TARNU_SDL_THROUGH_TABLE(SDL_SetWindowMaximumSize)
#define SDL_SetWindowMinimumSize TARNU_SDL_THROUGH_TABLE(SDL_SetWindowMinimumSize)
#define SDL_SetWindowOpacity TARNU_SDL_THROUGH_TABLE(SDL_SetWindowOpacity)
#define SDL_SetWindowPosition TARNU_SDL_THROUGH_TABLE(SDL_SetWindowPosition)
#define SDL_SetWindowResizable TARNU_SDL_THROUGH_TABLE(SDL_SetWindowResizable)
#define SDL_SetWindowSize TARNU_SDL_THROUGH_TABLE(SDL_SetWindowSize)
#define SDL_SetWindowTitle TARNU_SDL_THROUGH_TABLE(SDL_SetWindowTitle)
#define SDL_ShowWindow TARNU_SDL_THROUGH_TABLE(SDL_ShowWindow)
#define SDL_UnlockSurface TARNU_SDL_THROUGH_TABLE(SDL_UnlockSurface)
#define SDL_UpdateTexture TARNU_SDL_THROUGH_TABLE(SDL_UpdateTexture)
#define SDL_UpdateWindowSurfaceRects TARNU_SDL_THROUGH_TABLE(SDL_UpdateWindowSurfaceRects)
#define SDL_WaitEventTimeout TARNU_SDL_THROUGH_TABLE(SDL_WaitEventTimeout)
// Memory SDL hands out, such as clipboard text, goes back through this member to the same opened
// library.
#define SDL_free TARNU_SDL_THROUGH_TABLE(SDL_free)
#endif
