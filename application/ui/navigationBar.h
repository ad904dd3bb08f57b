// The main menu bar with the "Dashboard" and "Settings" tabs, and the settings screen that the "Settings"
// tab shows.
//
// The UI context owns one bar: it calls render() at the start of every interface frame, asks
// getActiveTab() which content to draw, and calls renderTabContent() for anything but the dashboard.
#pragma once

#include <string>
#include <vector>

namespace nui
{
class NavigationBar
{
public:
    struct NavItem
    {
        std::string label;
    };

    NavigationBar();

    // The menu bar: a theme-coloured gradient under flat tab buttons with eased colours and an eased
    // accent line over the active tab. Every style field it changes is restored before it returns.
    void render();
    // The tab buttons; called by render() inside the open menu bar.
    void renderNavigationItems();

    void setActiveTab(const std::string& label);
    std::string getActiveTab() const;

    // The settings screen while "Settings" is active (one full-size window stacking the five settings
    // sections); nothing for any other tab.
    void renderTabContent();

private:
    std::string activeTab;
    // One easing value toward the active state, moved once per item and pass.
    float activeAnim;
    // Per tab: the accent line's width as a fraction of the button's, and where it is heading.
    float underlineAnim[2];
    float underlineTarget[2];
    std::vector<NavItem> items;
};
} // namespace nui
