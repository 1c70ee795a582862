/*
 * Gathers the candidate "platforms" folders from the environment, Qt's installation and the
 * program's folder. It reads each file's plugin metadata through QPluginLoader and collects its
 * "Keys", lower-cased. The list is then sorted and de-duplicated, so a plugin found in several
 * folders counts once.
 */
#include "platform/qt/PlatformPlugins.h"

#include "platform/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

#include <algorithm>

namespace {

QStringList PluginFolders() {
  QStringList folders;
  // This variable names the platforms folder itself, so nothing is appended to it, unlike the
  // roots below.
  if (const QString direct = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !direct.isEmpty())
    folders << direct;
  QStringList roots = qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
  roots << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  // An empty path means the program's location is unknown; its folder is then not searched.
  if (const std::string program = ProgramFilePath(); !program.empty())
    roots << QFileInfo(QString::fromStdString(program)).absolutePath();
  for (const QString& root : roots) folders << root + "/platforms";
  return folders;
}

}  // namespace

std::vector<std::string> InstalledPlatforms() {
  std::vector<std::string> platforms;
  for (const QString& folder : PluginFolders()) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
      const QPluginLoader plugin(dir.filePath(file));
      // A file without plugin metadata gives an empty array and adds nothing.
      const QJsonArray keys = plugin.metaData().value("MetaData").toObject().value("Keys").toArray();
      for (const auto& key : keys) {
        if (const std::string name = key.toString().toLower().toStdString(); !name.empty())
          platforms.push_back(name);
      }
    }
  }
  std::sort(platforms.begin(), platforms.end());
  // std::unique only drops adjacent repeats, which is why the list is sorted first.
  platforms.erase(std::unique(platforms.begin(), platforms.end()), platforms.end());
  return platforms;
}
