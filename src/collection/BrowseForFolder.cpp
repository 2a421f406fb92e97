#include "collection/BrowseForFolder.h"

#include "base/Platform.h"

QString BrowseForFolder(Platform& platform, const QString& prompt, const QString& initialFolder) {
    return platform.browseForFolder(prompt, initialFolder);
}
