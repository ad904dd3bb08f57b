// The UI context (see uiContext.h): the fonts and their fallbacks, the interface options, the layout file
// read through its vetting (layoutFile.h) before the first frame and saved while it runs and at the end,
// and each frame's host window and dock space. Main thread only.
#include "uiContext.h"

#include "dashboard.h"
#include "dockSpaceId.h"
#include "fontFile.h"
#include "layoutFile.h"
#include "lineWriter.h"
#include "navigationBar.h"
#include "themes.h"

#include <imgui.h>
#include <imgui_dock.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <implot.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace nrender
{

static constexpr const char* kTextFontFile = "OpenSans-Regular.ttf";
static constexpr const char* kIconFontFile = "fontawesome-webfont.ttf";

// The first of these under the working directory that exists and is a directory holds the fonts.
static fs::path prv_findFontsDirectory()
{
    // The file-system queries take an error code: a directory that may not be searched counts as absent
    // instead of ending the start-up, and a working directory that cannot be determined leaves the
    // candidates relative to it.
    std::error_code error;
    const fs::path workingDirectory = fs::current_path(error);
    const fs::path candidates[] = {
        workingDirectory / "fonts/",
        workingDirectory / ".." / "fonts/",
        workingDirectory / ".." / ".." / "fonts/",
        workingDirectory / "bin" / "fonts/",
        workingDirectory / "velkor" / "fonts/",
    };
    for (const fs::path& candidate : candidates)
    {
        if (fs::exists(candidate, error) && fs::is_directory(candidate, error))
        {
            writeLine(std::cout, std::string("Found fonts directory: ") + candidate.string());
            return candidate;
        }
    }
    writeLine(std::cout, "Warning: No fonts directory found, using current path");
    return candidates[0];
}

// A file that is there but refused (a FIFO or a device in its place, one too large, one that is no font
// the atlas can bake) says why after its name; a missing one keeps the line as it was.
static void prv_reportMissingFont(const char* what, const fs::path& path, FileRead result,
                                  const std::string& reason)
{
    std::error_code error;
    writeLine(std::cout, std::string("Warning: Failed to load ") + what + path.string() +
                             (result == FileRead::Refused ? ": " + reason : std::string()));
    writeLine(std::cout, std::string("File exists: ") + (fs::exists(path, error) ? "Yes" : "No"));
}

// Adds the font file to the atlas when it is readable and parses; null (and nothing added) otherwise, with
// what the read said in `result` and `reason`. The atlas takes over the copy it is given and frees it
// with the library's allocator.
static ImFont* prv_addFontFile(const fs::path& path, const FontBake& bake, ImFontConfig config,
                               FileRead& result, std::string& reason)
{
    std::vector<unsigned char> data;
    result = readFontFile(path, data, bake, reason);
    if (result != FileRead::Read)
        return nullptr;
    void* atlasCopy = IM_ALLOC(data.size());
    std::memcpy(atlasCopy, data.data(), data.size());
    config.FontDataOwnedByAtlas = true;
    if (config.Name[0] == '\0')
        std::snprintf(config.Name, sizeof(config.Name), "%s, %.0fpx", path.filename().c_str(),
                      static_cast<double>(bake.sizePixels));
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(atlasCopy, static_cast<int>(data.size()),
                                                      bake.sizePixels, &config, bake.ranges);
}

static void prv_loadFonts(const fs::path& fontsDirectory)
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;

    // Each file is baked exactly as the font check vouched for it (fontFile.h).
    const fs::path textFontPath = fontsDirectory / kTextFontFile;
    writeLine(std::cout, std::string("Attempting to load font: ") + textFontPath.string());
    FileRead result = FileRead::Missing;
    std::string reason;
    if (prv_addFontFile(textFontPath, kTextFontBake, ImFontConfig(), result, reason) != nullptr)
    {
        writeLine(std::cout, std::string("Successfully loaded font: ") + textFontPath.string());
    }
    else
    {
        prv_reportMissingFont("font: ", textFontPath, result, reason);
        atlas->AddFontDefault();
    }

    ImFontConfig iconConfig;
    iconConfig.MergeMode = true;
    iconConfig.PixelSnapH = true;
    iconConfig.GlyphMinAdvanceX = kIconFontBake.sizePixels; // icons line up at a fixed minimum advance
    const fs::path iconFontPath = fontsDirectory / kIconFontFile;
    writeLine(std::cout, std::string("Attempting to load FontAwesome font: ") + iconFontPath.string());
    if (prv_addFontFile(iconFontPath, kIconFontBake, iconConfig, result, reason) != nullptr)
        writeLine(std::cout, std::string("Successfully loaded FontAwesome font: ") + iconFontPath.string());
    else
        prv_reportMissingFont("FontAwesome font: ", iconFontPath, result, reason);
}

UIContext::UIContext() = default;

UIContext::~UIContext() = default;

int UIContext::init(nwindow::IWindow* window)
{
    // The backends are started on the native window, which the OpenGL context creates first.
    if (window == nullptr || window->pGetNativeWindow() == nullptr)
    {
        writeLine(std::cerr, "Error: Cannot initialize UI context - null window pointer");
        return kFailure;
    }
    RenderContext::init(window);

    const fs::path fontsDirectory = prv_findFontsDirectory();

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImPlot::CreateContext();

    prv_loadFonts(fontsDirectory);

    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.ConfigFlags |= ImGuiConfigFlags_DockingEnable;

    SetImGuiStyleVelkorDark(ImGui::GetStyle());

    // The library would read "imgui.ini" itself at the first frame and trust every entry in it; it gets
    // the vetted entries now instead, and the layout is saved by the context.
    layoutFile.load(std::cerr);

    // With callbacks installed, the backend chains to the ones the OpenGL context installed, which keep
    // being called.
    ImGui_ImplGlfw_InitForOpenGL(static_cast<GLFWwindow*>(window->pGetNativeWindow()), true);
    ImGui_ImplOpenGL3_Init("#version 300 es");

    if (!io.Fonts->Build())
    {
        // Unreachable with files that passed the font check; kept so that a font the check let through
        // still cannot stop the program when the backend asks for the atlas.
        writeLine(std::cout, "Warning: Failed to build the font atlas, using the built-in font");
        io.Fonts->Clear();
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
    }

    navigationBar = std::make_unique<nui::NavigationBar>();

    writeLine(std::cout, "UI context initialized successfully");
    return kSuccess;
}

void UIContext::preRender()
{
    if (window == nullptr)
    {
        writeLine(std::cerr, "Error: Cannot pre-render UI - window not initialized");
        return;
    }

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();

    if (navigationBar)
        navigationBar->render();

    submitDockHost();

    if (navigationBar)
    {
        if (navigationBar->getActiveTab() == "Dashboard")
            plot();
        else
            navigationBar->renderTabContent();
    }
}

void UIContext::postRender()
{
    if (window == nullptr)
    {
        writeLine(std::cerr, "Error: Cannot post-render UI - window not initialized");
        return;
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    layoutFile.saveWhenDue(std::cerr);
}

void UIContext::end()
{
    if (window == nullptr)
    {
        writeLine(std::cerr, "Warning: Cannot end UI context - window not initialized");
        return;
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    layoutFile.save(std::cerr);
    ImGui::DestroyContext();
    ImPlot::DestroyContext();
    writeLine(std::cout, "UI context terminated successfully");
}

} // namespace nrender
