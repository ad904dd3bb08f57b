// The UI context: runs the interface library on the window.
//
// At start it finds the font files, creates the interface and plotting contexts, loads the text font with
// the icon font merged into it, applies the dark theme, starts the library's window-system and OpenGL ES
// backends and creates the navigation bar. Each frame it opens the interface frame, draws the navigation
// bar, submits the host window "InvisibleWindow" that holds the dock space below the menu bar (and hands
// the dock space's identifier to the dockable views), then draws the dashboard or the settings screen.
//
// Fonts are looked for in the first of "fonts/", "../fonts/", "../../fonts/", "bin/fonts/" and
// "velkor/fonts/" under the working directory that exists: "OpenSans-Regular.ttf" (17 px, Latin and
// Greek) and "fontawesome-webfont.ttf" (the icons, merged). A text font that is missing or broken is
// replaced by the library's built-in font; a broken icon font leaves the icons out. Either is reported on
// the output stream and start-up goes on.
//
// The layout file "imgui.ini" in the working directory is read and saved by the context, not by the library
// (layoutFile.h): only the entries the library can take safely reach it, and what is left out is named in
// one "Warning: " line on the error stream. The layout is saved a few seconds after it changes and at the
// end, within the size the next start reads.
//
// Main thread only, after the OpenGL context has made the window's context current.
#pragma once

#include "layoutFile.h"
#include "renderContext.h"

#include <memory>

namespace nui
{
class NavigationBar;
}

namespace nrender
{

class UIContext : public RenderContext
{
public:
    UIContext();
    // Releases the navigation bar; the interface itself is shut down by `end`, not here.
    ~UIContext() override;

    // kFailure only for a null window (or one whose native window does not exist yet).
    int init(nwindow::IWindow* window) override;
    void preRender() override;
    // Renders the frame, then saves the layout when the library asks for it.
    void postRender() override;
    // Shuts the backends down, saves the layout to "imgui.ini" and destroys the interface context, then the
    // plotting context.
    void end() override;

private:
    std::unique_ptr<nui::NavigationBar> navigationBar;
    LayoutFile layoutFile{kLayoutFileName};
};

} // namespace nrender
