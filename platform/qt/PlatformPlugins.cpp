#include "platform/qt/PlatformPlugins.h"

#include "platform/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

namespace {

QStringList PluginFolders() {
  QStringList folders;
  if (const QString direct = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !direct.isEmpty())
    folders << direct;
  QStringList roots = qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
  roots << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  if (const std::string program = ProgramFilePath(); !program.empty())
    roots << QFileInfo(QString::fromStdString(program)).absolutePath();
  for (const QString& root : roots) folders << root + "/platforms";
  return folders;
}

}  // namespace

bool PlatformPluginInstalled(const std::string& platform) {
  const QString wanted = QString::fromStdString(platform);
  for (const QString& folder : PluginFolders()) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
      const QPluginLoader plugin(dir.filePath(file));
      const QJsonArray keys = plugin.metaData().value("MetaData").toObject().value("Keys").toArray();
      for (const auto& key : keys)
        if (key.toString().compare(wanted, Qt::CaseInsensitive) == 0) return true;
    }
  }
  return false;
}
