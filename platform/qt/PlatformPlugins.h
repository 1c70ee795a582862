#pragma once
// Which window-system platforms this Qt can load, read from the plugins' metadata without loading
// them, in the folders where Qt looks: QT_QPA_PLATFORM_PLUGIN_PATH, the "platforms" folder of each
// QT_PLUGIN_PATH entry, of Qt's plugin folder and of the program's folder.
#include <string>

// Whether a platform plugin of that name ("xcb", "wayland-egl"; any case) is installed.
bool PlatformPluginInstalled(const std::string& platform);
