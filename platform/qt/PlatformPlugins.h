#pragma once
// Which window-system platforms this Qt can load, read from the plugins' metadata without loading
// them, in the folders where Qt looks: QT_QPA_PLATFORM_PLUGIN_PATH, the "platforms" folder of each
// QT_PLUGIN_PATH entry, of Qt's plugin folder and of the program's folder.
#include <string>
#include <vector>

// The names of the platforms whose plugins are installed ("offscreen", "xcb"), in lower case, as Qt
// reads QT_QPA_PLATFORM in any case; sorted, each once.
std::vector<std::string> InstalledPlatforms();
